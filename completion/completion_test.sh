#!/bin/bash
# The completion offers commands, a command's options and base files, as bash would call it, and
# an interactive bash completes the line with it as a user sees it.
set -u
completion=$(realpath "$1")
source "$completion"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch a.trv B.TRV notes.txt
mkdir folder
failed=0
# expect "WORD..." "OFFERED...": completing the last word gives these, sorted.
expect() {
    read -r -a COMP_WORDS <<< "$1"
    [[ $1 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _tarvik_base
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    if [ "$got" != "$2 " ]; then
        echo "FAIL: '$1' offered '$got', not '$2 '"
        failed=1
    fi
}
expect "tarvik-base ra" "random"
expect "tarvik-base i" "import-fortune items"
expect "tarvik-base help pa" "pack page"
expect "tarvik-base random --s" "--seed --stars"
expect "tarvik-base find --a" "--all"
expect "tarvik-base list " "B.TRV a.trv folder"
expect "tarvik-base pack n" "notes.txt"
expect "tarvik-base f" "favourites find"
expect "tarvik-base favourites n" "notes.txt"
expect "tarvik-base unpack a.trv -o n" "notes.txt"
expect "tarvik-base items --base " ""
expect "tarvik-base e" "export"
expect "tarvik-base export --to " "epub fb2 fortune"
expect "tarvik-base export --to f" "fb2 fortune"
expect "tarvik-base export --s" "--stars"
expect "tarvik-base export --to epub " "B.TRV a.trv folder"
expect "tarvik-base export -o n" "notes.txt"
expect "tarvik-base random -o " "B.TRV a.trv folder"

# typed "KEYS" "ARGUMENTS": an interactive bash, KEYS typed into it (tabs completing), runs
# tarvik-base with these arguments, each in brackets.
mkdir "sub dir"
touch "sub dir/x.txt" "sub dir/b.trv" "my notes.txt"
typed() {
    local ran
    ran=$(printf '%s\n' "source '$completion'" "tarvik-base() { printf 'ran:'; printf ' [%s]' \"\$@\"; echo; }" \
        "$1" exit | INPUTRC=/dev/null timeout 20 script -qec "bash --norc --noprofile -i" /dev/null |
        tr -d '\r' | grep -o 'ran: \[.*')
    if [ "$ran" != "ran: $2" ]; then
        echo "FAIL: typing '$1' ran '$ran', not 'ran: $2'"
        failed=1
    fi
}
typed $'tarvik-base pack -o my\t' "[pack] [-o] [my notes.txt]"
typed $'tarvik-base unpack a.trv -o su\tx\t' "[unpack] [a.trv] [-o] [sub dir/x.txt]"
typed $'tarvik-base export --output=su\tx\t' "[export] [--output=sub dir/x.txt]"
# Where "=" parts no word, the option stays in the word completed.
typed $'COMP_WORDBREAKS=${COMP_WORDBREAKS//=}\ntarvik-base pack --output=su\tx\t' "[pack] [--output=sub dir/x.txt]"
typed $'tarvik-base random -o su\t\t' "[random] [-o] [sub dir/b.trv]"
typed $'tarvik-base list su\t\t' "[list] [sub dir/b.trv]"
exit $failed
