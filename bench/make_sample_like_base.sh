#!/bin/sh
# Writes a base of sample-like text to OUT.trv: ITEMS items (default 20 446, about the largest
# real base's 4.7 MB) of the sample bases' own words, drawn as often as the samples use them,
# 6 to 135 words an item, with their punctuation and line breaks. Letter frequencies and zlib's
# ratio are those of real text, as the random letters of make_largest_base's are not.
#   sh bench/make_sample_like_base.sh OUT.trv [ITEMS]    (after building tarvik-base, sample_bases)
set -eu
out=$1
items=${2:-20446}
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$root/build/bin/tarvik-base
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for base in "$root"/build/bin/*.trv; do
    "$tool" unpack "$base" -o "$work/sample.src"
    # The items: what follows the header's empty line, markup taken out.
    sed '1,/^$/d; s/<[^>]*>/ /g; s/|/ | /g' "$work/sample.src" >>"$work/words"
done
{
    printf 'id=samplelike\nname=Похожая на настоящие\nitems=текст,текста,текстов\n\n'
    awk -v items="$items" '
        { for (i = 1; i <= NF; ++i) word[n++] = $i }
        END {
            srand(1251)
            for (item = 0; item < items; ++item) {
                length_ = 6 + int(rand() * rand() * 130)
                line = ""
                for (w = 0; w < length_; ++w) line = line (w ? " " : "") word[int(rand() * n)]
                print line
            }
        }' "$work/words"
} >"$work/samplelike.src"
"$tool" pack "$work/samplelike.src" -o "$out"
