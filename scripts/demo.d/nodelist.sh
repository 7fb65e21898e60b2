# twtools COMPILE and DUMP in the demo tree. Sourced by scripts/demo with DEMO
# (the demo tree, TW.CFG in $DEMO/TW) and BIN (build/bin) set; works in its
# own subshell. Writes a small FTS-0005 nodelist where FidoNodelist1 points
# (as NODELIST.123 beside that base name) and a private list where
# FidoNodelist2 points, compiles nodelist 1 and dumps it short and long.
(
  set -e
  cfg="$DEMO/TW"
  get() { "$BIN/twsetup" --dir "$cfg" --get "$1"; }
  public_base=$(get FidoNodelist1)
  private_list=$(get FidoNodelist2)
  node_path=$(get NodePath)
  id=$(get PrimaryId)
  [ -n "$public_base" ] || { echo "FidoNodelist1 is not set in TW.CFG" >&2; exit 1; }
  mkdir -p "$(dirname "$public_base")"

  # CR LF line ends and a final ^Z, as the weekly lists come.
  {
    printf '%s\r\n' \
      ';A Pinewood Demo Nodelist for Friday, May 3, 2024 -- Day number 124' \
      ';A' \
      ';S Zone 2 is Europe' \
      'Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300,CM,XA' \
      'Region,24,Germany,Berlin,Hans_Meier,49-30-111111,9600,CM,XA,V32B' \
      'Host,250,Pinewood_Net,Berlin,Karl_Host,49-30-222222,9600,CM,XA,V32B' \
      ',1,Net_250_Echo_Hub,Berlin,Ole_Echo,49-30-333333,9600,CM,XA' \
      ',10,Pinewood_Demo_BBS,Berlin,Jane_Sysop,49-30-444444,33600,CM,XA,V34,IBN' \
      'Hub,100,Potsdam_Hub,Potsdam,Anna_Hub,49-331-555555,9600,XA,V32B' \
      ',101,Havel_Online,Potsdam,John_Q_Public,49-331-666666,2400,XA' \
      'Hold,102,Resting_Box,Potsdam,Harry_Hold,49-331-777777,2400' \
      'Down,103,Dark_Board,Potsdam,Dora_Down,49-331-888888,2400' \
      'Host,240,Spree_Net,Cottbus,Sue_Smith,49-355-999999,9600,CM' \
      ',5,Cottbus_Connect,Cottbus,Erik_Olsen,49-355-123456,14400,XA' \
      ';S Zone 1 is North America' \
      'Zone,1,North_America,Here,Bob_Zone,1-800-555-0100,300,XA' \
      'Host,250,Boston_Net,Boston_MA,Al_Host,1-617-555-0101,9600,CM' \
      ',10,Harbour_BBS,Boston_MA,Mike_Taylor,1-617-555-0110,33600,CM,XA'
    printf '\x1a'
  } > "$public_base.123"
  echo "== sample nodelist: $public_base.123 ($(wc -l < "$public_base.123") lines)"
  if [ -n "$private_list" ]; then
    mkdir -p "$(dirname "$private_list")"
    printf '%s\r\n' \
      ';S Private nodes of net 250' \
      'Zone,2,Europe,Somewhere,Jane_Coordinator,-Unpublished-,300' \
      'Host,250,Pinewood_Net,Berlin,Karl_Host,-Unpublished-,9600' \
      'Pvt,77,Back_Room,Berlin,Pete_Private,-Unpublished-,9600,CM' > "$private_list"
    echo "== private list: $private_list"
  fi

  echo "== twtools COMPILE -N1"
  "$BIN/twtools" COMPILE -N1
  ls -l "$node_path"FIDO_"$id"/

  echo "== twtools DUMP -N1"
  "$BIN/twtools" DUMP -N1
  cat "$cfg/FIDO_$id.TXT" | tr -d '\r'

  echo "== twtools DUMP -N1 L (first two nodes of the long listing)"
  "$BIN/twtools" DUMP -N1 L
  head -n 10 "$cfg/FIDO_$id.TXT" | tr -d '\r'
)
