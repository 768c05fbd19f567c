# The ring the race tests drive, for sourcing: ring_circuit DIR writes into
# DIR (made if missing) a track of two circles of 48 walls, 4 and 15 units
# from a centre 180 / (6 pi) to the right of the start (6 degrees a frame at 1
# unit a frame), with the default content's pictures. With Up and Right held
# from frame 1, lap 1 takes 69 frames and every lap after it 60.
ring_circuit() {   # DIR
  mkdir -p "$1" && cp "$src"/data/hoverpad.pcx "$src"/data/walls1.pcx "$1"/ || return 1
  awk 'BEGIN {
    pi = 3.14159265358979; cx = 180 / pi / 6; n = 48
    print 1; print "walls1.pcx 0 0 63 63"; print 2 * n
    for (r = 0; r < 2; r++) {
      R = r == 0 ? 4 : 15
      for (i = 0; i < n; i++) {
        a = 2 * pi * i / n; b = 2 * pi * (i + 1) / n
        printf "%.4f %.4f %.4f %.4f 1\n", cx + R * cos(a), 1 + R * sin(a), cx + R * cos(b), 1 + R * sin(b)
      }
    }
  }' > "$1/track"
}
