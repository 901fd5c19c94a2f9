# bash completion for tarvik-base: commands, their options, and base files for PATH.

_tarvik_base_options() {
    case $1 in
        list | check | favourites) echo "--help" ;;
        header) echo "--base --help" ;;
        items) echo "--base --order --help" ;;
        pack) echo "-o --output --replace --help" ;;
        unpack) echo "--base -o --output --help" ;;
        import-fortune) echo "-o --output --id --name --descr --items --options --replace --help" ;;
        append) echo "-o --output --help" ;;
        page) echo "--base --item --description --night --stars --after-night-switches --help" ;;
        text) echo "--base --item --description --night --stars --help" ;;
        find) echo "--base --all --text -c --help" ;;
        random) echo "--base -c -e -f -s -l -n -o -a --stars --seed --help" ;;
        export) echo "--to --base --favourites --stars --clean -o --output --help" ;;
    esac
}

_tarvik_base() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands="list header items check pack unpack import-fortune append page text find random favourites export help"
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        mapfile -t COMPREPLY < <(compgen -W "$commands --help --version" -- "$cur")
        return
    fi
    local command=${COMP_WORDS[1]}
    if [ "$command" = help ]; then
        [ "$COMP_CWORD" -eq 2 ] && mapfile -t COMPREPLY < <(compgen -W "$commands" -- "$cur")
        return
    fi
    # --output=FILE: bash parts the word at "=", or, where "=" breaks no word, the value follows it.
    local option=$prev prefix=
    if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 3 ]; then
        option=${COMP_WORDS[COMP_CWORD - 2]}
    elif [ "$cur" = "=" ]; then
        option=$prev
        cur=
    elif [[ $cur == --output=* ]]; then
        option=--output
        prefix=--output=
        cur=${cur#--output=}
    fi
    # An option's value: a file where one is written, the formats a book is written in, nothing to
    # offer for numbers and words. random's -o is no output: it picks the obscene bases.
    case $option in
        --to)
            [ "$command" = export ] && mapfile -t COMPREPLY < <(compgen -W "epub fb2 fortune" -- "$cur")
            return
            ;;
        -o | --output)
            if [ "$command" != random ]; then
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
                compopt -o filenames 2>/dev/null
                # Readline sees the option in the word and no folder: the / is ours to put.
                if [ -n "$prefix" ]; then
                    local i
                    for i in "${!COMPREPLY[@]}"; do
                        [ -d "${COMPREPLY[i]}" ] && COMPREPLY[i]+=/
                        COMPREPLY[i]=$prefix${COMPREPLY[i]}
                    done
                    compopt -o nospace 2>/dev/null
                fi
                return
            fi
            ;;
        --base | --order | --item | --after-night-switches | --seed | -n | --id | --name | --descr | --items | --options)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_tarvik_base_options "$command")" -- "$cur")
        return
    fi
    # Sources, fortune and favourites files are any files; elsewhere base files, folders and
    # executables.
    case $command in
        pack | import-fortune | append | favourites) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        *)
            mapfile -t COMPREPLY < <(compgen -d -- "$cur"; compgen -f -X '!*.[Tt][Rr][Vv]' -- "$cur")
            ;;
    esac
    compopt -o filenames 2>/dev/null
}

complete -F _tarvik_base tarvik-base
