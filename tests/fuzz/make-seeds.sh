#!/usr/bin/env bash
# make-seeds.sh FUZZ-SEEDS SOURCE-DIR OUT: the seed corpora of the fuzz
# drivers, one folder each under OUT, all made here from the project's own
# writer, netpbm and the scenario scripts.
set -eu
seeds=$1 source=$2 out=$3
rm -rf "$out" && mkdir -p "$out"/{grob_file,serial_receive,pcx_decode,script_parse,file_name_dialog}
"$seeds" "$out"
ppmtopcx -planes=4 "$out/picture.ppm" > "$out/pcx_decode/netpbm.pcx" 2>/dev/null
rm -f "$out/picture.ppm"
cp "$source"/tests/scenarios/*.play "$out/script_parse/"
