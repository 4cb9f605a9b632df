# fish completion for unquelm-cli

set -l commands info test extract clean recover scan help
complete -c unquelm-cli -f
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Show the version'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -s h -l help -d 'Show the commands'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a info -d 'Show the facts of images and the files hidden in them'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a test -d 'Check the password and the hidden files without writing them'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a extract -d 'Write the files hidden in an image into a folder'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a clean -d 'Remove the hidden files from an image, in place'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a recover -d 'Find a forgotten password from a wordlist or a mask'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a scan -d 'Find the hidden files in disk images (raw, split raw, E01)'
complete -c unquelm-cli -n "not __fish_seen_subcommand_from $commands" -a help -d 'Show the options of a command'
complete -c unquelm-cli -n "__fish_seen_subcommand_from help" -a "info test extract clean recover scan"

complete -c unquelm-cli -n "__fish_seen_subcommand_from info test extract clean recover scan" -F
complete -c unquelm-cli -n "__fish_seen_subcommand_from info test extract clean recover scan" -s h -l help -d 'Show the options of the command'

complete -c unquelm-cli -n "__fish_seen_subcommand_from info" -l json -d 'Print one JSON object per file (JSON Lines)'
complete -c unquelm-cli -n "__fish_seen_subcommand_from info" -s r -l recursive -d 'Walk folders, sorted, without following links'
complete -c unquelm-cli -n "__fish_seen_subcommand_from info" -l files-from -r -F -d 'Read the paths to examine from FILE'
complete -c unquelm-cli -n "__fish_seen_subcommand_from info" -s 0 -l null -d 'Paths in --files-from end with a NUL byte'
complete -c unquelm-cli -n "__fish_seen_subcommand_from info" -s j -l jobs -x -d 'Examine on N threads'

complete -c unquelm-cli -n "__fish_seen_subcommand_from test extract clean" -l password-file -r -F -d 'Read the password from the first line of FILE'
complete -c unquelm-cli -n "__fish_seen_subcommand_from test extract clean" -l password-stdin -d 'Read the password from the first line of standard input'
complete -c unquelm-cli -n "__fish_seen_subcommand_from test extract clean" -l json -d 'Print the result as one JSON object'
complete -c unquelm-cli -n "__fish_seen_subcommand_from test extract clean" -s q -l quiet -d 'No progress and no success line'

complete -c unquelm-cli -n "__fish_seen_subcommand_from extract" -s o -l output -x -a "(__fish_complete_directories)" -d 'The target folder'
complete -c unquelm-cli -n "__fish_seen_subcommand_from extract" -l no-clobber -d 'Never replace an existing file'
complete -c unquelm-cli -n "__fish_seen_subcommand_from extract" -l keep-paths -d 'Keep the stored folders of the hidden files below DIR'

# the Windows keys of a payload protected by user or machine profile
set -l keys "__fish_seen_subcommand_from info test extract clean scan"
complete -c unquelm-cli -n $keys -l windows-keys -x -a "(__fish_complete_directories)" -d 'A copied Protect, <SID> or S-1-5-18 folder of master key files'
complete -c unquelm-cli -n $keys -l sid -x -d "The account's SID for master keys outside a folder named after it"
complete -c unquelm-cli -n $keys -l account-password-file -r -F -d 'The Windows account password: the first line of FILE'
complete -c unquelm-cli -n $keys -l account-hash-file -r -F -d "The account password's SHA-1 or NT hash, in hex, in FILE"
complete -c unquelm-cli -n $keys -l account-secrets -r -F -d "Accounts' passwords or hashes as SID:SECRET lines in FILE"
complete -c unquelm-cli -n $keys -l dpapi-system-file -r -F -d "The machine's DPAPI_SYSTEM secret, in hex, in FILE"
complete -c unquelm-cli -n $keys -l system-hive -r -F -d "The machine's SYSTEM hive (with --security-hive)"
complete -c unquelm-cli -n $keys -l security-hive -r -F -d "The machine's SECURITY hive (with --system-hive)"
complete -c unquelm-cli -n $keys -l masterkey-file -r -F -d 'Decrypted master keys as GUID:HEX lines in FILE'

complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l wordlist -r -F -d "Try each line of FILE ('-': standard input)"
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l mask -x -d 'Try every password the mask describes (?l ?u ?d ?s ?a ??)'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -s j -l jobs -x -d 'Try candidates on N threads'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l rules -x -a "none case digits leet" -d 'Variants of each word of the wordlist'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l skip -x -d 'Pass over the first N candidates, as an interrupted search printed'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l raw -d 'Try the bytes as they are, not converted to the ANSI code page'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -l json -d 'Print the result as one JSON object'
complete -c unquelm-cli -n "__fish_seen_subcommand_from recover" -s q -l quiet -d 'No progress and no summary'

complete -c unquelm-cli -n "__fish_seen_subcommand_from scan" -l json -d 'Print one JSON object per finding (JSON Lines)'
complete -c unquelm-cli -n "__fish_seen_subcommand_from scan" -s j -l jobs -x -d 'Search on N threads while carving'
complete -c unquelm-cli -n "__fish_seen_subcommand_from scan" -l carve -d 'Carve every byte of the stream, not only free space'
complete -c unquelm-cli -n "__fish_seen_subcommand_from scan" -l no-carve -d 'Carve nothing; walk the file systems only'
complete -c unquelm-cli -n "__fish_seen_subcommand_from scan" -l dfxml -r -F -d 'Write the findings as DFXML into FILE as well'
