#!/usr/bin/env bash
# Builds the user manual PDF from its Markdown source and pictures.
#   build-manual.sh SOURCE_DIR OUTPUT_PDF
set -euo pipefail
source_dir=$1
output=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  printf '<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Letterloom User Manual</title>'
  printf '<link rel="stylesheet" href="manual.css"></head><body>\n'
  /usr/bin/python3 -m markdown -x extra "$source_dir/manual.md"
  printf '</body></html>\n'
} > "$work/manual.html"
cp "$source_dir/manual.css" "$work/"
if [ -d "$source_dir/images" ]; then cp -r "$source_dir/images" "$work/"; fi
mkdir -p "$(dirname "$output")"
weasyprint --quiet "$work/manual.html" "$output.tmp"
mv "$output.tmp" "$output"
