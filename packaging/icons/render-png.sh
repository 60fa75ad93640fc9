#!/usr/bin/env bash
# Renders the fixed-size PNG icons from kestrin.svg. The PNGs are committed, so run this only after
# changing the drawing (needs rsvg-convert, from Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32; do
    rsvg-convert --width "$size" --height "$size" --format png kestrin.svg --output "kestrin-$size.png"
done
