# bash completion for unquelm-cli

_unquelm_cli() {
    local cur prev words cword
    _init_completion -n = || return

    local commands="info test extract clean recover scan help"
    local key_options="--windows-keys --sid --account-password-file --account-hash-file --account-secrets
        --dpapi-system-file --system-hive --security-hive --masterkey-file"
    local password_options="--password-file --password-stdin --json -q --quiet -h --help $key_options"
    local i command=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            info | test | extract | clean | recover | scan | help)
                command=${words[i]}
                break
                ;;
        esac
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --version --help" -- "$cur"))
        return
    fi

    case $prev in
        --files-from | --password-file | --wordlist | --account-password-file | --account-hash-file | --account-secrets | --dfxml | \
            --dpapi-system-file | --system-hive | --security-hive | --masterkey-file)
            _filedir
            return
            ;;
        -o | --output | --windows-keys)
            _filedir -d
            return
            ;;
        -j | --jobs)
            COMPREPLY=($(compgen -W "$(seq 1 "$(nproc 2>/dev/null || echo 1)")" -- "$cur"))
            return
            ;;
        --rules)
            COMPREPLY=($(compgen -W "none case digits leet" -- "$cur"))
            return
            ;;
        --mask | --skip | --sid)
            return
            ;;
    esac

    local options
    case $command in
        info) options="--json -r --recursive --files-from -0 --null -j --jobs -h --help $key_options" ;;
        test | clean) options=$password_options ;;
        extract) options="-o --output --no-clobber --keep-paths $password_options" ;;
        recover) options="--wordlist --mask -j --jobs --rules --skip --raw --json -q --quiet -h --help" ;;
        scan) options="--json -j --jobs --carve --no-carve --dfxml -h --help $key_options" ;;
        help)
            COMPREPLY=($(compgen -W "info test extract clean recover scan" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir
}
complete -F _unquelm_cli unquelm-cli
