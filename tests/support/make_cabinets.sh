#!/usr/bin/env bash
# Makes the cabinet tests' fixtures with the distribution's cabinet tool: a small tree of
# files with sub-folders, packed once compressed (MSZIP) and once stored.
#   make_cabinets.sh OUTPUT_FOLDER [SAMPLE_GAUGE_FOLDER]     (GCAB may name the tool)
set -euo pipefail
out=${1:?output folder}
gcab=${GCAB:-gcab}
rm -rf "$out"
mkdir -p "$out/tree/sub/deeper"
cd "$out/tree"
printf 'top level file\r\n' >top.txt
printf 'second file, one folder down\n' >sub/file2.txt
seq 1 30000 >sub/numbers.txt                       # several data blocks
printf 'third\n' >sub/deeper/file3.txt
: >sub/empty.txt
files=(top.txt sub/file2.txt sub/numbers.txt sub/deeper/file3.txt sub/empty.txt)
touch -d '2021-03-04 05:06:08' "${files[@]}"       # local time, as the cabinet stores it
"$gcab" -c -z ../compressed.cab "${files[@]}"
"$gcab" -c ../stored.cab "${files[@]}"
printf '%s\n' "${files[@]}" >../files.txt

# The older-format sample gauge as a gauge package: its images in the sub-folder 1024 beside
# the gauge file, as the loader looks for them. Packed when the built sample folder is given:
#   make_cabinets.sh OUTPUT_FOLDER SAMPLE_GAUGE_FOLDER
if [ -n "${2:-}" ]; then
  cabinets=$(cd .. && pwd)
  (cd "$2" && "$gcab" -c -z "$cabinets/sample-gauge.cab" Airspeed.xml 1024/*.bmp)
fi
