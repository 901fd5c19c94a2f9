#!/bin/sh
# Fails, naming the places, when a file of src/ includes a header of a layer above its own. The
# layers, lowest first: text, files, base, books, reader (cli beside it, on it), widgets, then web,
# speech (which sees only its port in widgets) and ui, then app. The windows' folders take nothing
# from text/ nor the base store's item loading and header lookups: the reading session gives them
# what they show.
set -eu
cd "$(dirname "$0")/.."

below() {
    case $1 in
    text) echo "text" ;;
    files) echo "files" ;;
    base) echo "text files base" ;;
    books) echo "text files base books" ;;
    reader) echo "text files base books reader" ;;
    cli) echo "text files base books reader cli" ;;
    widgets) echo "reader/platform.h widgets" ;;
    web) echo "reader/platform.h widgets web" ;;
    speech) echo "widgets/speech.h speech" ;;
    ui) echo "base reader widgets ui" ;;
    app) echo "base reader widgets web ui app" ;;
    *) echo "" ;;
    esac
}

failed=0
for folder in src/*/; do
    layer=$(basename "$folder")
    allowed=$(below "$layer")
    if [ -z "$allowed" ]; then
        echo "$folder: a folder the layers do not name; add it to scripts/check-layers.sh" >&2
        failed=1
        continue
    fi
    for file in $(git ls-files "$folder"); do
        wrong=$(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$file" | while IFS= read -r line; do
            header=$(printf '%s\n' "$line" | sed 's/^[^"]*"\([^"]*\)".*/\1/')
            ok=0
            for name in $allowed; do
                case $header in "$name"/* | "$name") ok=1 ;; esac
            done
            case $layer/$header in
            ui/base/item_loading.h | ui/base/header.h | app/base/item_loading.h | app/base/header.h) ok=0 ;;
            esac
            [ "$ok" = 1 ] || echo "$file:${line%%:*}: $layer may not include $header"
        done)
        if [ -n "$wrong" ]; then
            echo "$wrong" >&2
            failed=1
        fi
    done
done
exit "$failed"
