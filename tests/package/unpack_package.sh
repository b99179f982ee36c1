#!/bin/sh
# Unpacks the package zip into a folder emptied first, as a user unpacks it on a clean machine.
#   unpack_package.sh ZIP FOLDER
set -eu
zip=${1:?zip}
folder=${2:?folder}
rm -rf "$folder"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
echo "unpacked $zip into $folder"
