#!/usr/bin/env bash
# The bash completion of pagelift, sourced into a plain bash (no
# bash-completion package needed): what it offers for a few command lines.
#   completion_check.bash <pagelift.bash-completion>
set -u
source "$1"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch report.pdf Scan.PDF notes.txt
mkdir out

failed=0
# The words offered for the command line "$@" (the last word is completed).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _pagelift
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
check() {
    local expected=$1
    shift
    local got
    got=$(offered "$@")
    if [[ $got != "$expected" ]]; then
        echo "pagelift ${*:2}: offered '$got', expected '$expected'"
        failed=1
    fi
}
check "split" pagelift sp
check "Scan.PDF help out report.pdf split" pagelift ""
check "split" pagelift help ""
check "--help --version" pagelift --
check "--keep" pagelift split --k
check "--pages --password-file" pagelift split --pa
check "--replace" pagelift split --re
check "out" pagelift split -o ""
check "" pagelift split -p ""
check "Scan.PDF out report.pdf" pagelift split -c ""
check "notes.txt" pagelift split --password-file no
check "" pagelift report.pdf ""
# New options, and their values after "=" (bash splits the word at it, or
# not, as COMP_WORDBREAKS has it).
check "--chapters --chapters=" pagelift split --ch
check "--max-size" pagelift split --max
check "--name" pagelift split --na
check "--flat" pagelift split --fl
check "--dry-run" pagelift split --dr
check "-0" pagelift split -0
check "out" pagelift split --output = ""
check "--output=out" pagelift split --output=o
check "out" pagelift split --output = o
check "--password-file=notes.txt" pagelift split --password-file=no
check "1 2 3" pagelift split --chapters = ""
check "Scan.PDF out report.pdf" pagelift split --chapters ""
check "" pagelift split --name ""
check "" pagelift split --max-size = ""
# After "--" only documents, whatever their names.
check "" pagelift split -- --k
check "Scan.PDF out report.pdf" pagelift split -o out -- ""
exit $failed
