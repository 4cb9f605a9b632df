#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every command and option that unquelm-cli's own help lists must be in its man page, its help page
# and the bash, zsh and fish completions, so that a new option is documented and completed.
set -euo pipefail
cli=$1 man_page=$2 help_page=$3 bash_completion=$4 zsh_completion=$5 fish_completion=$6
status=0

missing() { # missing WHAT FILE
    echo "$(basename "$2"): $1 is missing" >&2
    status=1
}
# true when the file holds the option as a word of its own (-r is not found in --recursive)
has_option() {
    grep -Eq -- "(^|[^-A-Za-z0-9])$2([^-A-Za-z0-9]|$)" "$1"
}

commands=$("$cli" --help | awk '/^Commands:/ { on = 1; next } on && /^  [a-z]/ { print $1 } on && /^$/ { exit }')
[ -n "$commands" ] || { echo "no commands in unquelm-cli --help" >&2; exit 1; }
for command in $commands; do
    for file in "$man_page" "$help_page" "$bash_completion" "$zsh_completion" "$fish_completion"; do
        grep -qw -- "$command" "$file" || missing "the command $command" "$file"
    done
    # the first column of the Options block: "-r,--recursive", "--files-from FILE"
    options=$("$cli" help "$command" | awk '/^Options:/ { on = 1; next } on && /^  -/ { print $1 } on && /^$/ { exit }' |
        tr ',' '\n')
    [ -n "$options" ] || { echo "no options in unquelm-cli help $command" >&2; exit 1; }
    for option in $options; do
        for file in "$man_page" "$bash_completion" "$zsh_completion"; do
            has_option "$file" "$option" || missing "$command $option" "$file"
        done
        case $option in
            -h | --help) ;;
            *) has_option "$help_page" "$option" || missing "$command $option" "$help_page" ;;
        esac
        case $option in
            --*) grep -Eq -- "-l ${option#--}( |$)" "$fish_completion" || missing "$command $option" "$fish_completion" ;;
            *) grep -Eq -- "-s ${option#-}( |$)" "$fish_completion" || missing "$command $option" "$fish_completion" ;;
        esac
    done
done
exit $status
