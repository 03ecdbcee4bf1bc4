#!/usr/bin/env python3
"""Builds the game's "dworld/" text resources from the raw public data sets.

Usage: python3 tools/convert_world.py [--src /work/shared/data] [--out data/dworld]
        [--fixtures tests/fixtures/world]

Writes (formats are the ones the world database parses; fields split on ";"):
  data/airports       id;ICAO;name;lat;lon;continent;country;city;orientation_deg;length_m
  data/cities         id;name;lat;lon;population
  data/buildings      resource;lat;lon          (no source yet: empty)
  data/airportmetars  one METAR report per line, first word = ICAO of a listed airport
  waypoints/waypoint_XX_YY   lat;lon;type;ident  per Mercator cell (XX = column, YY = row)

Airports: land airports (small, medium, large) with a four-letter ICAO code (icao_code, else
gps_code) and at least one open paved runway; the longest paved runway gives the orientation
(true heading) and length. The file is sorted by ICAO code and holds no empty line, since the
weekly challenge picks airports by position.

Waypoints are GPL-2+ because they hold the IFR fixes: the original fix.dat.gz and this script
go with them (see data/licences/). Elevation images are not converted yet; the ETOPO5 grid is
read by read_png_u16() when the height images are added.
"""
import argparse
import csv
import gzip
import math
import os
import re
import struct
import sys

WORLD_W = 16384
EQUATOR_Y = 5376
SCALE = 2607.5945
CELL = 256
ROWS = 42

ICAO_RE = re.compile(r"^[A-Z]{4}$")
PAVED_KEYS = ("ASP", "CON", "BIT", "PEM", "PAV", "TAR", "MAC", "CEM", "SEAL", "BET")
LAND_TYPES = {"small_airport", "medium_airport", "large_airport"}


def cell_of(lat, lon):
    """Mercator cell (column, row) with the game's truncation toward zero; None off the grid."""
    qx = int((lon + 180.0) / 5.625)
    phi = math.radians(lat)
    if abs(lat) >= 89.9:
        return None
    y = math.log((1 + math.sin(phi)) / math.cos(phi)) * SCALE + EQUATOR_Y
    qy = int(y / CELL)
    if qx < 0 or qx > 63 or qy < 0 or qy >= ROWS:
        return None
    return qx, qy


def clean(text):
    """A text field of a ';' file: no separator, no line break, no surrounding blanks."""
    return " ".join(text.replace(";", ",").split())


def num(value, decimals):
    s = f"{value:.{decimals}f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def is_paved(surface):
    u = surface.upper()
    return any(k in u for k in PAVED_KEYS)


def runway_heading(r):
    """True heading of the low end: the data's heading, else from the ends, else from the ident."""
    try:
        if r["le_heading_degT"]:
            return float(r["le_heading_degT"]) % 360.0
    except ValueError:
        pass
    try:
        la1, lo1 = math.radians(float(r["le_latitude_deg"])), math.radians(float(r["le_longitude_deg"]))
        la2, lo2 = math.radians(float(r["he_latitude_deg"])), math.radians(float(r["he_longitude_deg"]))
        dl = lo2 - lo1
        b = math.degrees(math.atan2(math.sin(dl) * math.cos(la2),
                                    math.cos(la1) * math.sin(la2) - math.sin(la1) * math.cos(la2) * math.cos(dl)))
        return b % 360.0
    except ValueError:
        pass
    m = re.match(r"^(\d{1,2})", r["le_ident"] or "")
    if m:
        return (int(m.group(1)) * 10) % 360.0
    return 0.0


def convert_airports(src):
    countries = {}
    with open(os.path.join(src, "ourairports/countries.csv"), newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f):
            countries[row["code"]] = row["name"]

    best = {}  # airport id -> (length_ft, heading)
    with open(os.path.join(src, "ourairports/runways.csv"), newline="", encoding="utf-8") as f:
        for r in csv.DictReader(f):
            if r["closed"] == "1" or not is_paved(r["surface"]):
                continue
            try:
                length = float(r["length_ft"])
            except ValueError:
                continue
            if length <= 0:
                continue
            ref = r["airport_ref"]
            if ref not in best or length > best[ref][0]:
                best[ref] = (length, runway_heading(r))

    airports = {}
    with open(os.path.join(src, "ourairports/airports.csv"), newline="", encoding="utf-8") as f:
        for a in csv.DictReader(f):
            if a["type"] not in LAND_TYPES or a["id"] not in best:
                continue
            code = a["icao_code"] if ICAO_RE.match(a["icao_code"]) else a["gps_code"]
            if not ICAO_RE.match(code):
                continue
            rank = ("small_airport", "medium_airport", "large_airport").index(a["type"])
            if code in airports and airports[code][0] >= rank:
                continue
            length_ft, heading = best[a["id"]]
            airports[code] = (rank, a, length_ft, heading)

    rows = []
    for code in sorted(airports):
        _, a, length_ft, heading = airports[code]
        lat, lon = float(a["latitude_deg"]), float(a["longitude_deg"])
        rows.append({
            "id": a["id"], "ident": code, "name": clean(a["name"]), "lat": lat, "lon": lon,
            "continent": clean(a["continent"]), "country": clean(countries.get(a["iso_country"], a["iso_country"])),
            "city": clean(a["municipality"]), "orientation": round(heading) % 360,
            "length": round(length_ft * 0.3048),
        })
    return rows


def write_airports(rows, path):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        lines = [";".join([r["id"], r["ident"], r["name"], num(r["lat"], 5), num(r["lon"], 5), r["continent"],
                           r["country"], r["city"], str(r["orientation"]), str(r["length"])]) for r in rows]
        f.write("\n".join(lines))  # no empty line after the last record


def read_shp_points(path):
    with open(path, "rb") as f:
        data = f.read()
    pts = []
    off = 100
    while off + 8 <= len(data):
        _, length = struct.unpack(">ii", data[off:off + 8])
        shape, x, y = struct.unpack("<idd", data[off + 8:off + 28])
        pts.append((y, x) if shape == 1 else None)
        off += 8 + length * 2
    return pts


def convert_cities(src, path):
    base = os.path.join(src, "cities/ne_10m_populated_places_simple")
    pts = read_shp_points(base + ".shp")
    n = 0
    with open(base + ".csv", newline="", encoding="utf-8") as f, \
            open(path, "w", encoding="utf-8", newline="\n") as out:
        for i, row in enumerate(csv.DictReader(f)):
            pt = pts[i] if i < len(pts) else None
            if pt is None:
                continue
            lat, lon = pt
            pop = 0
            for key in ("pop_max", "pop_min"):
                try:
                    pop = int(float(row[key]))
                except ValueError:
                    pop = 0
                if pop > 0:
                    break
            out.write(f"{i};{clean(row['name'])};{num(lat, 4)};{num(lon, 4)};{max(pop, 0)}\n")
            n += 1
    return n


def arinc_coded(ident):
    return re.match(r"^\d{2}[NSEW]\d{2}$", ident) or re.match(r"^\d{4}[NSEW]$", ident)


NAVAID_TYPES = {"VOR": "E", "VOR-DME": "5", "VORTAC": "A", "TACAN": "F", "NDB": "4", "NDB-DME": "G"}


def convert_waypoints(src, airports, folder):
    cells = {}

    def add(lat, lon, typ, ident):
        c = cell_of(lat, lon)
        if c is None or not ident:
            return
        cells.setdefault(c, []).append(f"{num(lat, 4)};{num(lon, 4)};{typ};{ident}\n")

    for r in airports:
        add(r["lat"], r["lon"], "X", r["ident"])
    with open(os.path.join(src, "ourairports/navaids.csv"), newline="", encoding="utf-8") as f:
        for n in csv.DictReader(f):
            t = NAVAID_TYPES.get(n["type"])  # DME alone has no code of its own: left out
            if t:
                add(float(n["latitude_deg"]), float(n["longitude_deg"]), t, clean(n["ident"]))
    with gzip.open(os.path.join(src, "fixes/fix.dat.gz"), "rt", encoding="latin-1") as f:
        for i, line in enumerate(f):
            if i < 3:
                continue
            parts = line.split()
            if parts == ["99"]:
                break
            if len(parts) != 3:
                continue
            ident = clean(parts[2])
            add(float(parts[0]), float(parts[1]), "L" if arinc_coded(ident) else "8", ident)

    for name in os.listdir(folder):
        if name.startswith("waypoint_"):
            os.remove(os.path.join(folder, name))
    for (qx, qy), lines in sorted(cells.items()):
        with open(os.path.join(folder, f"waypoint_{qx:02d}_{qy:02d}"), "w", encoding="utf-8", newline="\n") as f:
            f.writelines(lines)
    return len(cells), sum(len(v) for v in cells.values())


def metar_reports(src):
    """Raw report texts of the snapshot, in file order (duplicates dropped)."""
    seen = set()
    out = []
    with open(os.path.join(src, "metar/metars.cache.csv"), encoding="ascii") as f:
        lines = f.read().split("\n")[6:]  # five preamble lines and the header
    for line in lines:
        raw = line.split(",", 1)[0].strip()
        if raw and raw not in seen:
            seen.add(raw)
            out.append(raw)
    return out


def read_png_u16(path):
    """Decodes the 16-bit greyscale ETOPO5 PNG (for the terrain height images): (width, height, rows)."""
    import zlib
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h = struct.unpack(">II", body[:8])
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride, rows, prev = w * 2, [], bytearray(w * 2)
    for y in range(h):
        ft, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 2] if i >= 2 else 0
            b = prev[i]
            c = prev[i - 2] if i >= 2 else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(struct.unpack(f">{w}H", bytes(line)))
        prev = line
    return w, h, rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", default="/work/shared/data")
    ap.add_argument("--out", default=os.path.join(root, "data/dworld"))
    ap.add_argument("--fixtures", default=os.path.join(root, "tests/fixtures/world"))
    args = ap.parse_args()

    os.makedirs(os.path.join(args.out, "data"), exist_ok=True)
    os.makedirs(os.path.join(args.out, "waypoints"), exist_ok=True)
    os.makedirs(args.fixtures, exist_ok=True)

    airports = convert_airports(args.src)
    if not any(r["ident"] == "LIPX" for r in airports):
        sys.exit("LIPX is missing from the converted airports")
    write_airports(airports, os.path.join(args.out, "data/airports"))
    cities = convert_cities(args.src, os.path.join(args.out, "data/cities"))
    open(os.path.join(args.out, "data/buildings"), "w").close()

    idents = {r["ident"] for r in airports}
    reports = metar_reports(args.src)
    with open(os.path.join(args.out, "data/airportmetars"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(r + "\n" for r in reports if r.split(" ", 1)[0] in idents)
    with open(os.path.join(args.fixtures, "metar_reports.txt"), "w", encoding="ascii", newline="\n") as f:
        f.writelines(r + "\n" for r in reports)

    ncells, nwp = convert_waypoints(args.src, airports, os.path.join(args.out, "waypoints"))
    print(f"airports {len(airports)}, cities {cities}, metar reports {len(reports)}, "
          f"waypoints {nwp} in {ncells} cells")


if __name__ == "__main__":
    main()
