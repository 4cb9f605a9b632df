#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Loads the completions of unquelm-cli in bash, zsh and fish: each file parses, bash registers the
# completion and completes commands and options with it.
set -euo pipefail
dir=$1

bash -n "$dir/unquelm-cli.bash"
zsh -n "$dir/_unquelm-cli"
fish --no-execute "$dir/unquelm-cli.fish"

bash_completion=/usr/share/bash-completion/bash_completion
[ -r "$bash_completion" ] || { echo "bash-completion is not installed" >&2; exit 1; }
# complete "unquelm-cli WORDS..." and print the candidates, one a line
complete_in_bash() {
    bash --norc --noprofile -c '
        source "$1"; source "$2"; shift 2
        complete -p unquelm-cli >/dev/null
        COMP_WORDS=(unquelm-cli "$@"); COMP_CWORD=$#
        COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
        _unquelm_cli unquelm-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$dir/unquelm-cli.bash" "$@"
}
expect() { # expect WORD in the candidates for the words after it
    local word=$1
    shift
    if ! complete_in_bash "$@" | grep -qx -- "$word"; then
        echo "bash: '$word' is not offered after 'unquelm-cli $*'" >&2
        exit 1
    fi
}
expect extract ex
expect --version --v
expect --recursive info --re
expect --keep-paths extract image.png --ke
expect --password-stdin clean image.png --password-s

# fish completes from its file; zsh finds its function on the function path
if ! fish --no-config -c "source '$dir/unquelm-cli.fish'; complete -C'unquelm-cli extract image.png --ke'" |
    grep -q '^--keep-paths'; then
    echo "fish: --keep-paths is not offered after 'unquelm-cli extract image.png --ke'" >&2
    exit 1
fi
registered=$(zsh -f -c "fpath=('$dir' \$fpath); autoload -U compinit; compinit -u -D; print -r -- \${_comps[unquelm-cli]}")
if [ "$registered" != "_unquelm-cli" ]; then
    echo "zsh: no completion registered for unquelm-cli" >&2
    exit 1
fi
