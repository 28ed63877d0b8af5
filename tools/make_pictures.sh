#!/usr/bin/env bash
# Draws the program's pictures into assets/: the banner, the three maps of the
# test and the icon.  Every picture except the icons is written twice, at its
# own size and at twice that size (name@2x.png), each rendered from the same
# geographic data at its own resolution.
#
# Needs the Generic Mapping Tools with the DCW country borders and the GSHHG
# coastlines, Ghostscript, ImageMagick and the DejaVu fonts (Debian: gmt,
# gmt-dcw, gmt-gshhg-low, ghostscript, imagemagick, fonts-dejavu-core).
# The program's build does not need any of them: it uses the committed PNGs.
#
# Usage: tools/make_pictures.sh [output-folder]   (default: assets/ of the repo)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
OUT=${1:-$ROOT/assets}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

for tool in gmt gs convert identify; do
    command -v "$tool" >/dev/null || { echo "make_pictures: '$tool' is missing" >&2; exit 1; }
done

FONT_DIR=/usr/share/fonts/truetype/dejavu
FONT_REGULAR=$FONT_DIR/DejaVuSans.ttf
FONT_BOLD=$FONT_DIR/DejaVuSans-Bold.ttf
for f in "$FONT_REGULAR" "$FONT_BOLD"; do
    [[ -r $f ]] || { echo "make_pictures: font $f is missing (fonts-dejavu-core)" >&2; exit 1; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
# Keep GMT's session files (gmt.history, gmt.conf) inside the scratch folder.
export GMT_USERDIR=$WORK/gmt-user GMT_TMPDIR=$WORK
mkdir -p "$GMT_USERDIR"

# The maps are drawn at SUPER times the final resolution and then resampled,
# so that thin borders and coasts come out smooth.
SUPER=4
# One picture pixel at 1x is 1/100 inch of the GMT map: 1 px = 0.72 pt.
PX_PER_INCH=100

# --- Colours ---------------------------------------------------------------
SEA='#c4e1f3'
LAND='#f1f0ec'          # land of countries left unfilled
BORDER='#6b6b6b'
COAST='#4d6f8a'
INK='#1f2a33'           # marker outlines, letters, leader lines
MARKER_FILL='#ffffff'

# Five soft fills.  Each country of the world is in one group; no two
# countries that touch (or face each other across a narrow strait) share a
# group.  The grouping was made once by colouring the graph of neighbouring
# DCW countries and is kept here as data, so every run gives the same map
# (Estonia was then moved off Finland's colour, across the Gulf of Finland).
FILL=('#f1d4b3' '#cfe5a8' '#f5e6a0' '#dccbe8' '#f4c4cb')
GROUP=(
"AS,BM,BS,BV,CC,CU,CV,CY,DM,FJ,FK,FO,GG,GS,GU,HM,IM,IO,JE,KM,KY,LK,MG,MP,MS,NR,NZ,RU,SC,SH,SJ,ST,SX,TF,TK,TO,VC,VU,WF,WS"
"AD,AE,AL,AM,AO,AR,AX,BJ,EE,BN,BY,CH,CN,CZ,ET,GA,GT,GW,HR,IL,KH,LR,LU,MC,MR,MW,NI,NO,PA,PE,PH,PT,RO,RW,SB,SG,SR,TM,US,VE,YE,ZW"
"AG,AU,AW,BA,BB,BD,BG,BI,BL,CF,CK,CL,CW,CX,DE,FM,GD,GH,GL,GP,HT,IE,IR,IS,JM,KI,KN,KZ,LC,LY,MA,MF,MH,ML,MQ,MT,MU,MV,NC,NF,NG,NU,PF,PN,PR,PS,PW,PY,RE,SA,SE,SI,SK,SY,TC,TH,TJ,TV,TW,UG,UM,VG,XK,YT,ZA,ZM"
"AF,AI,AT,BF,BH,BQ,BR,BZ,CG,DK,DO,DZ,EC,EG,ER,FI,FR,GB,GE,GI,GM,GN,GQ,GR,IN,IQ,JP,KG,KR,LA,LB,LS,LT,MY,NA,NL,OM,PG,PM,QA,RS,SM,SO,SS,SV,SZ,TD,TL,TT,TZ,UA,VA,VI"
"AZ,BE,BO,BT,BW,CA,CD,CI,CM,CO,CR,DJ,EH,ES,GF,GY,HN,HU,ID,IT,JO,KE,KP,KW,LI,LV,MD,ME,MK,MM,MN,MX,MZ,NE,NP,PK,PL,SD,SL,SN,TG,TN,TR,UY,UZ,VN"
)
COUNTRY_FILLS=()
for i in "${!GROUP[@]}"; do
    COUNTRY_FILLS+=("-E${GROUP[$i]}+g${FILL[$i]}")
done

# --- Helpers ---------------------------------------------------------------

# rint X: nearest integer of a decimal number.
rint() { awk -v v="$1" 'BEGIN { printf "%d", (v < 0 ? v - 0.5 : v + 0.5) }'; }

# geo_to_px R J W H S LON LAT: pixel position (x y) of a place on a map of
# W x H pixels drawn at scale S.
geo_to_px() {
    local r=$1 j=$2 w=$3 h=$4 s=$5 lon=$6 lat=$7 size xy
    size=$(gmt mapproject "$r" "$j" -W -Di)
    xy=$(echo "$lon $lat" | gmt mapproject "$r" "$j" -Di)
    awk -v size="$size" -v xy="$xy" -v w="$w" -v h="$h" -v s="$s" 'BEGIN {
        split(size, m); split(xy, p)
        printf "%.2f %.2f\n", p[1] / m[1] * w * s, (1 - p[2] / m[2]) * h * s }'
}

# draw_base NAME W H S R J MARKED: the map without markers, exactly
# W*S x H*S pixels, with a thin frame.  MARKED lists (comma-separated) the
# countries to outline in dark ink, for maps whose marked countries are small
# (may be empty).
draw_base() {
    local name=$1 w=$2 h=$3 s=$4 r=$5 j=$6 marked=$7
    local dpi=$((PX_PER_INCH * SUPER * s))
    # Countries, borders and sea; then the large lakes (at least 5000 km2),
    # which the country fills would otherwise cover; then the outlines of
    # the marked countries on top of everything.
    gmt pscoast "$r" "$j" -S"$SEA" -G"$LAND" "${COUNTRY_FILLS[@]}" \
        -N1/0.55p,"$BORDER" -W0.45p,"$COAST" -A5000/0/1 -Di \
        -P -X0 -Y0 --PS_MEDIA=20ix20i -K > "$name.ps"
    gmt pscoast "$r" "$j" -C"$SEA" -W2/0.3p,"$COAST" -A5000/2/2+l -Di -O -K >> "$name.ps"
    if [[ -n $marked ]]; then
        gmt pscoast "$r" "$j" -E"$marked"+p0.5p,"$INK" -O -K >> "$name.ps"
    fi
    gmt psxy "$r" "$j" -T -O >> "$name.ps"
    gmt psconvert "$name.ps" -Tg -E"$dpi" -A -F"$name-big"
    convert "$name-big.png" -filter Lanczos -resize "$((w * s))x$((h * s))!" \
        -fill none -stroke "$COAST" -strokewidth "$s" \
        -draw "rectangle $(awk -v s="$s" -v w="$w" -v h="$h" 'BEGIN { o = s / 2 - 0.5; printf "%g,%g %g,%g", o, o, w * s - 1 - o, h * s - 1 - o }')" \
        -type TrueColor "PNG24:$name-base.png"
}

# marker_sprite FILE DIAMETER S CHAR: a light disc with a dark ring and the
# character in its middle (the character's own ink is centred, not its box).
marker_sprite() {
    local file=$1 d=$(($2 * $3)) s=$3 char=$4
    local c r pt
    c=$(awk -v d="$d" 'BEGIN { printf "%g", (d - 1) / 2 }')
    r=$(awk -v d="$d" -v s="$s" 'BEGIN { printf "%g", (d - s) / 2 }')
    pt=$(awk -v d="$d" 'BEGIN { printf "%g", d * 0.66 }')
    convert -size "${d}x${d}" xc:none -fill "$MARKER_FILL" -stroke "$INK" \
        -strokewidth "$s" -draw "circle $c,$c $c,$(awk -v c="$c" -v r="$r" 'BEGIN { print c - r }')" \
        "$file.disc.png"
    convert -background none -fill "$INK" -font "$FONT_BOLD" -pointsize "$pt" \
        "label:$char" -trim +repage "$file.glyph.png"
    local gw gh
    read -r gw gh < <(identify -format '%w %h\n' "$file.glyph.png")
    convert "$file.disc.png" "$file.glyph.png" \
        -geometry "+$(( (d - gw + 1) / 2 ))+$(( (d - gh + 1) / 2 ))" -composite "$file"
}

# add_markers NAME W H S R J DIAMETER MARKS...: draws the markers on the base
# map.  A mark is "CHAR:LON:LAT" (marker on the place) or
# "CHAR:LON:LAT:TLON:TLAT" (marker at LON/LAT with a leader line to TLON/TLAT).
add_markers() {
    local name=$1 w=$2 h=$3 s=$4 r=$5 j=$6 d=$7
    shift 7
    local img=$name-base.png n=0 mark char lon lat tlon tlat x y tx ty
    cp "$img" "$name-marked.png"
    for mark in "$@"; do
        IFS=: read -r char lon lat tlon tlat <<< "$mark"
        read -r x y < <(geo_to_px "$r" "$j" "$w" "$h" "$s" "$lon" "$lat")
        if [[ -n ${tlon:-} ]]; then
            read -r tx ty < <(geo_to_px "$r" "$j" "$w" "$h" "$s" "$tlon" "$tlat")
            convert "$name-marked.png" -stroke "$INK" -strokewidth "$s" \
                -draw "line $x,$y $tx,$ty" -fill "$INK" -stroke none \
                -draw "circle $tx,$ty $(awk -v t="$tx" -v s="$s" 'BEGIN { print t + 1.1 * s }'),$ty" \
                "$name-marked.png"
        fi
        n=$((n + 1))
        marker_sprite "$name-mark$n.png" "$d" "$s" "$char"
        local half=$(( (d * s - 1) / 2 ))
        convert "$name-marked.png" "$name-mark$n.png" \
            -geometry "+$(( $(rint "$x") - half ))+$(( $(rint "$y") - half ))" -composite \
            "$name-marked.png"
    done
}

# make_map NAME W H R J MARKED DIAMETER MARKS...: writes NAME.png and
# NAME@2x.png.
make_map() {
    local name=$1 w=$2 h=$3 r=$4 j=$5 marked=$6 d=$7
    shift 7
    local s suffix
    for s in 1 2; do
        suffix=$([[ $s == 1 ]] && echo "" || echo "@${s}x")
        draw_base "$name$s" "$w" "$h" "$s" "$r" "$j" "$marked"
        add_markers "$name$s" "$w" "$h" "$s" "$r" "$j" "$d" "$@"
        convert "$name$s-marked.png" -strip -type TrueColor "PNG24:$OUT/$name$suffix.png"
    done
    echo "wrote $OUT/$name.png and $name@2x.png"
}

# --- Map 1: Northern Europe (1 Denmark, 2 Norway, 3 Sweden, 4 Finland) ------
# Lambert conformal conic around Scandinavia; the region is given in km from
# the projection centre so the frame has the picture's proportions.
make_map map1 208 153 "-R-1440/1440/-1030/1090+uk" "-JL18/62.7/58/68/2.08i" "" 13 \
    "1:4.3:56.4:9.3:56.1" \
    "2:9.2:61.6" \
    "3:15.2:62.4" \
    "4:26.6:63.1"

# --- Map 2: the world (A Saudi Arabia, B Angola, C Myanmar, D Bolivia) -----
# Gall stereographic cylindrical projection, Antarctica left out.
make_map map2 250 148 "-R-169/191/-60/88" "-JCyl_stere/11/45/2.5i" SA,AO,MM,BO 12 \
    "A:63:10:45:23.5" \
    "B:3:-13:17.5:-12.3" \
    "C:90.5:7:96:20.5" \
    "D:-86:-20:-64.5:-16.8"

# --- Map 3: South America (A Colombia, Б Peru, В Bolivia, Г Chile) ----------
make_map map3 90 155 "-R-82/-34/-57/13.5" "-JM0.9i" "" 11 \
    "A:-73.3:4.2" \
    "Б:-74.3:-10.5" \
    "В:-64.6:-16.8" \
    "Г:-77.5:-29:-70.3:-26.5"

# --- Banner ----------------------------------------------------------------
# 910 x 176: a pale background with a faint graticule, a small globe on the
# right and the title with a short note on what the test covers.  The window
# shows only the left 889 px, so nothing that matters goes past x = 880.
BANNER_W=910
BANNER_H=176
BANNER_TITLE='Итоговая контрольная работа по курсу географии'
BANNER_TEXT=(
    'Работа проверяет знания по экономической и социальной географии мира:'
    'население Земли и его размещение, мировое хозяйство и его отрасли,'
    'страны и крупные регионы планеты, их место в мировой экономике.'
)

# globe_ps LON LAT SIZE FRAME GRID COAST [options...]: PostScript of an
# orthographic globe centred on LON/LAT, SIZE inches across, with the given
# pen widths for its rim, its 30-degree graticule and its coasts.
globe_ps() {
    local lon=$1 lat=$2 size=$3 frame=$4 grid=$5 coast=$6
    shift 6
    gmt pscoast -Rg -JG"$lon"/"$lat"/"${size}i" -S'#98cbea' -G'#b3d58e' \
        -W"$coast",'#557a50' -Dl -A20000 -Bg30 --MAP_GRID_PEN_PRIMARY="$grid",'#ffffff' \
        --MAP_FRAME_PEN="$frame",'#3f6d8e' --MAP_FRAME_TYPE=plain "$@"
}

make_banner() {
    local s suffix dpi w h
    for s in 1 2; do
        suffix=$([[ $s == 1 ]] && echo "" || echo "@${s}x")
        dpi=$((PX_PER_INCH * SUPER * s))
        w=$((BANNER_W * s))
        h=$((BANNER_H * s))
        # GMT layer on a transparent page of the banner's size: a faint
        # Robinson graticule with pale continents, and the globe.
        gmt pscoast -Rg -JN10/13i -Bg20 -G'#e4ecf1' -Dl -A20000 \
            --MAP_GRID_PEN_PRIMARY=0.4p,'#d3e1eb' --MAP_FRAME_PEN=0.4p,'#d3e1eb' \
            --PS_MEDIA=9.1ix1.76i -P -X-2.2i -Y-2.6i -Ve -K > banner.ps
        globe_ps 55 30 1.44 0.9p 0.35p 0.3p -X9.5i -Y2.76i -O >> banner.ps
        gmt psconvert banner.ps -TG -E"$dpi" -Fbanner-gmt
        convert banner-gmt.png -filter Lanczos -resize "${w}x${h}!" banner-layer.png
        convert -size "${h}x${w}" gradient:'#f6f9fb-#e6eff5' -rotate -90 \
            banner-layer.png -composite \
            -fill '#1c3f5e' -font "$FONT_BOLD" -pointsize $((23 * s)) \
            -annotate +$((28 * s))+$((54 * s)) "$BANNER_TITLE" \
            -stroke '#7fa7c4' -strokewidth "$s" \
            -draw "line $((28 * s)),$((68 * s)) $((700 * s)),$((68 * s))" -stroke none \
            -fill '#2d3d4b' -font "$FONT_REGULAR" -pointsize $((16 * s)) \
            -annotate +$((28 * s))+$((98 * s)) "${BANNER_TEXT[0]}" \
            -annotate +$((28 * s))+$((121 * s)) "${BANNER_TEXT[1]}" \
            -annotate +$((28 * s))+$((144 * s)) "${BANNER_TEXT[2]}" \
            -strip -type TrueColor "PNG24:$OUT/banner$suffix.png"
    done
    echo "wrote $OUT/banner.png and banner@2x.png"
}
make_banner

# --- Icon ------------------------------------------------------------------
# A globe on a transparent square, 256 and 48 px; the small one gets
# heavier lines so that its rim and graticule still show.
make_icon() {
    local size frame grid coast
    for size in 256 48; do
        if [[ $size == 48 ]]; then
            frame=5p grid=2.6p coast=0p
        else
            frame=2.2p grid=0.9p coast=0.5p
        fi
        globe_ps 40 35 2.4 "$frame" "$grid" "$coast" -X0.08i -Y0.08i -P \
            --PS_MEDIA=2.56ix2.56i > "icon-$size.ps"
        gmt psconvert "icon-$size.ps" -TG -E800 -F"icon-$size-big"
        convert "icon-$size-big.png" -filter Lanczos -resize "${size}x${size}!" \
            -strip "PNG32:$OUT/icon-$size.png"
    done
    echo "wrote $OUT/icon-256.png and icon-48.png"
}
make_icon
