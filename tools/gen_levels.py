#!/usr/bin/env python3
"""Writes the runner's levels: every level template under content/prefabs/levels/, every level
asset under content/assets/levels/ with AllLevels.json, and the pickup, razor and shaver templates
under content/prefabs/gameplay/ with trigger colliders as tall as the tallest hair column a level
can give. New hair colours get their material under content/assets/gameplay/materials/.

Tune the tables below and run it again; the output depends on nothing but these tables and
content/assets/GameSettings.json, so the same tables always give the same bytes.
Usage: tools/gen_levels.py [content folder]   (default: content next to this tool)
       tools/gen_levels.py --count N --out DIR   (a copy of the content with N levels, see scaled())

Every level but the first opens with a trap for a runner that never steers: the first pickup lies
on the centre line and a razor on the centre line cuts more than that runner holds. The pickups
of each stretch lie in one lane and the obstacles in the others, so a steering player always has
a way through; walls span the whole track and cost every runner some hair. A wall goes in only
where a runner who took every safe lane so far keeps WALL_RESERVE pieces after it.
"""
import json
import math
import os
import sys

# Hair colours: base colour and emission, RGBA. Each colour has one shared material and one pickup.
COLOURS = [
    ("Red", [0.85, 0.2, 0.15, 1], [0.3, 0.05, 0.03, 1]),
    ("Blue", [0.2, 0.4, 0.95, 1], [0.05, 0.1, 0.3, 1]),
    ("Pink", [0.95, 0.45, 0.7, 1], [0.3, 0.1, 0.2, 1]),
    ("Blonde", [0.95, 0.8, 0.35, 1], [0.25, 0.18, 0.05, 1]),
    ("Green", [0.25, 0.75, 0.35, 1], [0.06, 0.22, 0.08, 1]),
    ("Purple", [0.6, 0.3, 0.85, 1], [0.18, 0.07, 0.26, 1]),
    ("Brown", [0.5, 0.3, 0.15, 1], [0.15, 0.08, 0.03, 1]),
    ("Silver", [0.85, 0.87, 0.92, 1], [0.22, 0.22, 0.26, 1]),
]

# Razors: pieces one hit cuts -> blade width (world units). The template is Razor<count>.json.
RAZORS = {1: 1.0, 2: 1.4, 3: 1.8, 4: 2.0, 5: 2.4, 6: 2.4, 8: 2.4}

# Ground shaver template: collider footprint (x, z) and where its rollers sit.
SHAVER_SIZE = (2.2, 1.8)

# One row per level, easiest first.
#   length    z of the level end (the player starts at z = 1)
#   boundary  |x| of the boundaries the player slides between
#   colours   how many of COLOURS the pickups cycle through
#   group     pickups in each stretch
#   razors    razor counts used in the lanes
#   shaver    depth (z) of the ground shavers in the lanes
#   hazards   obstacles per stretch besides the safe lane: 1 or 2
#   walls     whole-width obstacles: (fraction of the track, "cut", count) or (fraction, "shave", depth)
#   trap      whether a straight runner is cut to nothing right after the first pickup
#   teach     (optional) how many opening stretches put their pickups on the centre line and their
#             obstacles in the side lanes, so a runner who has not learnt to steer yet is safe
LEVELS = [
    dict(length=60, boundary=2.1, colours=2, group=3, razors=[1], shaver=1.8, hazards=1, walls=[], trap=False,
         teach=3),
    dict(length=70, boundary=2.1, colours=3, group=3, razors=[1, 2], shaver=1.8, hazards=1, walls=[], trap=True),
    dict(length=80, boundary=2.05, colours=3, group=3, razors=[1, 2], shaver=1.8, hazards=1,
         walls=[(0.6, "shave", 1.8)], trap=True),
    dict(length=90, boundary=2.0, colours=4, group=4, razors=[2, 3], shaver=2.4, hazards=1,
         walls=[(0.55, "cut", 1)], trap=True),
    dict(length=100, boundary=1.95, colours=4, group=4, razors=[2, 3], shaver=2.4, hazards=2,
         walls=[(0.45, "shave", 2.4), (0.75, "cut", 1)], trap=True),
    dict(length=110, boundary=1.9, colours=5, group=4, razors=[2, 3, 4], shaver=3.0, hazards=2,
         walls=[(0.4, "cut", 2), (0.7, "shave", 3.0)], trap=True),
    dict(length=120, boundary=1.9, colours=5, group=4, razors=[3, 4], shaver=3.0, hazards=2,
         walls=[(0.35, "shave", 3.0), (0.65, "cut", 2)], trap=True),
    dict(length=130, boundary=1.85, colours=6, group=4, razors=[3, 4, 5], shaver=3.6, hazards=2,
         walls=[(0.3, "cut", 2), (0.55, "shave", 3.6), (0.8, "cut", 3)], trap=True),
    dict(length=140, boundary=1.8, colours=6, group=4, razors=[3, 4, 5], shaver=3.6, hazards=2,
         walls=[(0.3, "shave", 3.6), (0.55, "cut", 3), (0.8, "shave", 3.6)], trap=True),
    dict(length=150, boundary=1.8, colours=7, group=5, razors=[4, 5, 6], shaver=4.2, hazards=2,
         walls=[(0.3, "cut", 3), (0.55, "shave", 4.2), (0.8, "cut", 4)], trap=True),
    dict(length=160, boundary=1.75, colours=7, group=5, razors=[4, 5, 6], shaver=4.2, hazards=2,
         walls=[(0.25, "shave", 4.2), (0.5, "cut", 4), (0.75, "shave", 4.2)], trap=True),
    dict(length=175, boundary=1.75, colours=8, group=5, razors=[5, 6, 8], shaver=4.8, hazards=2,
         walls=[(0.25, "cut", 4), (0.5, "shave", 4.8), (0.75, "cut", 5)], trap=True),
    dict(length=190, boundary=1.7, colours=8, group=5, razors=[5, 6, 8], shaver=5.4, hazards=2,
         walls=[(0.25, "shave", 5.4), (0.45, "cut", 5), (0.65, "shave", 5.4), (0.85, "cut", 6)], trap=True),
]

# The bonus level: no obstacles, every colour, pickups along a weaving path.
BONUS = dict(length=90, boundary=2.1, colours=8, group=5, razors=[], shaver=0, hazards=0, walls=[], trap=False)

START_Z = 1.0          # the player's start
FIRST_Z = 5.0          # the first pickups
PICKUP_STEP = 1.5      # z between pickups of one stretch
STRETCH_GAP = 5.0      # z between the last pickup of a stretch and the first of the next
END_GAP = 6.0          # free run before the level end
WALL_GAP = 3.0         # free run before and after a wall
WALL_RESERVE = 3       # pieces a careful runner keeps after every wall
BOT_CLEARANCE = 0.55   # how far a safe lane keeps from an obstacle's edge
PLAYER_HALF_WIDTH = 0.35
TRIGGER_MARGIN = 1.5   # above the player's stand height with the tallest column

SHARED = [
    {"template": "prefabs/presentation/PlayerCamera.json",
     "overrides": {"components": {"engine.VirtualCamera": {"follow": {"ref": "PlayerRoot/Player"}}}}},
    {"template": "prefabs/presentation/LevelEndCameras.json"},
    {"template": "prefabs/presentation/Presentation.json"},
    {"template": "prefabs/presentation/ParticleSpawners.json",
     "overrides": {"objects": {
         "CollectibleParticleSpawner": {"components": {"Pellora.GamePlay.TargetFollower": {
             "target": {"ref": "PlayerRoot/Player"}, "column": {"ref": "PlayerRoot/Player/HairStack"}}}},
         "RazorParticleSpawner": {"components": {"Pellora.GamePlay.RazorParticleSpawner": {
             "hairStackParent": {"ref": "PlayerRoot/Player/HairStack"}}}},
         "ShaveParticleSpawner": {"components": {"Pellora.GamePlay.ShaveParticleSpawner": {
             "hairStackParent": {"ref": "PlayerRoot/Player/HairStack"}}}}}}},
    {"template": "prefabs/gameplay/ObstacleCollisionManager.json"},
    # The character's shadow lies on the track under the column, or on the podium at the finish.
    {"name": "PlayerShadow",
     "components": [{"type": "Pellora.GamePlay.TargetFollower",
                     "fields": {"target": {"ref": "PlayerRoot/Player"}, "column": {"ref": "PlayerRoot/Player/HairStack"},
                                "offset": [0, -0.03, 0]}}],
     "children": [{"template": "prefabs/presentation/BlobShadow.json",
                   "overrides": {"transform": {"scale": [0.95, 1, 0.95]}}}]},
]


class Lcg:
    """A small fixed generator, so the layout never depends on the Python version."""

    def __init__(self, seed):
        self.state = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self, n):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return (self.state >> 8) % n


def r(value, digits=2):
    return round(value, digits)


def lanes_of(boundary):
    a = round(min(1.5, boundary - 0.5), 2)
    return [-a, 0.0, a]


def shave_pieces(depth, settings):
    # Time inside is the shaver's depth plus the player's, at run speed; one piece per full interval.
    inside = (depth + 2 * 0.3) / settings["runSpeed"]
    return int(inside * settings["horizontalObstacleShaveRate"] - 1e-6)


def footprint(obstacle):
    """The ground an obstacle's model covers, (x, z, half x, half z), with room for its shadow."""
    kind, amount, x, z, scale_x, scale_z = obstacle
    if kind == "cut":
        return x, z, (RAZORS[amount] * scale_x + 0.5) / 2, 0.35
    return x, z, 1.25 * scale_x, 1.05 * scale_z


def overlaps(a, b, gap=0.1):
    ax, az, ahx, ahz = footprint(a)
    bx, bz, bhx, bhz = footprint(b)
    return abs(ax - bx) < ahx + bhx + gap and abs(az - bz) < ahz + bhz + gap


def safe_x_exists(safe_lane, hazards, boundary):
    """Whether a runner can stand somewhere that reaches the safe lane's pickups and clears every
    obstacle of the stretch by BOT_CLEARANCE."""
    lo = max(-boundary + 0.15, safe_lane - 0.7)
    hi = min(boundary - 0.15, safe_lane + 0.7)
    x = lo
    while x <= hi + 1e-9:
        if all(abs(x - hx) >= hw + BOT_CLEARANCE for hx, hw in hazards):
            return True
        x += 0.05
    return False


def layout(row, settings, seed):
    """Pickups (colour, x, z) and obstacles (kind, amount, x, z, scale x, scale z) of one level."""
    rng = Lcg(seed)
    b = row["boundary"]
    lanes = lanes_of(b)
    colours = [c[0] for c in COLOURS[:row["colours"]]]
    pickups, obstacles = [], []
    held = 1  # what a runner who takes every safe lane holds
    colour = 0

    z = FIRST_Z
    # Opening: a pickup on the centre line, three in each side lane, then a razor on the centre
    # line that cuts the two pieces a runner who never steers holds by then.
    if row["trap"]:
        pickups.append((colours[0], 0.0, z))
        for side in (lanes[0], lanes[2]):
            for i in range(3):
                pickups.append((colours[0], side, z + i * PICKUP_STEP))
        held += 3
        trap = min(c for c in RAZORS if c >= 2)
        obstacles.append(("cut", trap, 0.0, z + 4.0, 1, 1))
        z += 4.0 + STRETCH_GAP
        colour = 1

    walls = sorted(row["walls"])
    teach = row.get("teach", 0)
    end = row["length"] - END_GAP
    previous = 1
    weave = 0
    while True:
        run = (row["group"] - 1) * PICKUP_STEP
        if z + run > end:
            break
        if walls and z >= walls[0][0] * row["length"]:
            _, kind, amount = walls[0]
            cost = amount if kind == "cut" else shave_pieces(amount, settings)
            if held - cost >= WALL_RESERVE:
                walls.pop(0)
                depth = 0.3 if kind == "cut" else amount
                wall_z = z + depth / 2
                width = 2 * b + 1.0
                base = RAZORS[amount] if kind == "cut" else SHAVER_SIZE[0]
                scale_z = 1 if kind == "cut" else amount / SHAVER_SIZE[1]
                obstacles.append((kind, amount, 0.0, r(wall_z), r(width / base, 3), r(scale_z, 3)))
                held -= cost
                z = r(z + depth + WALL_GAP)
                continue
        # One stretch: pickups in the safe lane, obstacles in others.
        if row["hazards"] == 0:
            weave = (weave + 1) % 4
            safe = [1, 2, 1, 0][weave]
        elif teach > 0:
            teach -= 1
            safe = 1
        else:
            choices = [i for i in range(3) if i != previous] if rng.next(3) else [0, 1, 2]
            safe = choices[rng.next(len(choices))]
        previous = safe
        name = colours[colour % len(colours)]
        colour += 1
        for i in range(row["group"]):
            pickups.append((name, lanes[safe], r(z + i * PICKUP_STEP)))
        held += row["group"]
        others = [i for i in range(3) if i != safe]
        if row["hazards"] == 1:
            others = [others[rng.next(2)]]
        placed = []
        stretch = []
        mid = z + run / 2
        for lane in others:
            x = lanes[lane]
            options = []
            if row["razors"]:
                counts = sorted(row["razors"], reverse=True)
                start = rng.next(len(counts))
                options += [("cut", c) for c in counts[start:] + counts[:start]]
            if row["shaver"] > 0 and rng.next(3) == 0:
                options.insert(0, ("shave", row["shaver"]))
            for kind, amount in options:
                if kind == "cut":
                    half = RAZORS[amount] / 2
                    candidate = (kind, amount, x, r(mid), 1, 1)
                else:
                    # As wide as the lane allows, never wider than the template.
                    half = SHAVER_SIZE[0] / 2
                    while half > 0.4 and not safe_x_exists(lanes[safe], placed + [(x, half)], b):
                        half -= 0.05
                    candidate = (kind, amount, x, r(mid), r(2 * half / SHAVER_SIZE[0], 3),
                                 r(amount / SHAVER_SIZE[1], 3))
                # A shaver never lies under a razor: neither would read.
                if any(o[0] != kind and overlaps(candidate, o) for o in stretch):
                    continue
                if safe_x_exists(lanes[safe], placed + [(x, half)], b):
                    placed.append((x, half))
                    stretch.append(candidate)
                    obstacles.append(candidate)
                    break
        z = r(z + run + STRETCH_GAP)
    for i, a in enumerate(obstacles):
        for o in obstacles[i + 1:]:
            if {a[0], o[0]} == {"cut", "shave"} and overlaps(a, o, 0):
                sys.exit(f"gen_levels: a shaver at {a[2:4] if a[0] == 'shave' else o[2:4]} overlaps a razor")
    for fraction, kind, amount in walls:
        print(f"gen_levels: the {kind} wall of {amount} at {fraction} of the track was left out: "
              f"a runner would not keep {WALL_RESERVE} pieces after it", file=sys.stderr)
    return pickups, obstacles


def vec(*values):
    return [r(v, 3) for v in values]


def pickup_node(colour, x, z, index):
    return {"template": f"prefabs/gameplay/HairPickup{colour}.json",
            "overrides": {"name": f"Pickup{index:02d}", "transform": {"position": vec(x, 0, z)}}}


def obstacle_node(kind, amount, x, z, scale_x, scale_z, index):
    template = f"prefabs/gameplay/Razor{amount}.json" if kind == "cut" else "prefabs/gameplay/GroundShaver.json"
    name = f"Razor{index}" if kind == "cut" else f"GroundShaver{index}"
    transform = {"position": vec(x, 0, z)}
    if scale_x != 1 or scale_z != 1:
        transform["scale"] = vec(scale_x, 1, scale_z)
    return {"template": template, "overrides": {"name": name, "transform": transform}}


def stand_height(pieces, settings):
    return settings["singleStackHeight"] * (pieces - 1)


def trigger_height(pieces, settings):
    return math.ceil((stand_height(pieces, settings) + TRIGGER_MARGIN) * 2) / 2


def level_template(name, row, pickups, obstacles, settings):
    b = row["boundary"]
    length = row["length"]
    pieces = 1 + len(pickups)
    end_height = trigger_height(pieces, settings)
    razors = [o for o in obstacles if o[0] == "cut"]
    shavers = [o for o in obstacles if o[0] == "shave"]
    children = [
        {"name": "Platform",
         "components": [
             {"type": "engine.Spline",
              "fields": {"points": [[0, 0, -4], [0, 0, length / 2], [0, 0, length]], "type": "CentripetalCatmullRom"}},
             {"type": "engine.SplineMesh", "fields": {"width": r(2 * b + 0.8), "thickness": 0.4, "segmentLength": 0.5}},
             {"type": "engine.MeshRenderer", "fields": {"materials": [{"asset": "assets/gameplay/materials/Track.json"}]}},
         ]},
        {"template": "prefabs/gameplay/Player.json",
         "overrides": {"name": "PlayerRoot", "transform": {"position": [0, 0, START_Z]},
                       "objects": {"RightBoundary": {"transform": {"position": vec(b, 0, 0)}},
                                   "LeftBoundary": {"transform": {"position": vec(-b, 0, 0)}}}}},
    ]
    children += json.loads(json.dumps(SHARED))
    children.append({"name": "Pickups", "children": [pickup_node(*p, i + 1) for i, p in enumerate(pickups)]})
    obstacle_nodes = [obstacle_node(*o, i + 1) for i, o in enumerate(razors)]
    obstacle_nodes += [obstacle_node(*o, i + 1) for i, o in enumerate(shavers)]
    children.append({"name": "Obstacles", "children": obstacle_nodes})
    # The finish reaches as high as the tallest column this level can give; its depth and offset
    # stay the template's, deep enough that one long frame cannot step over it.
    children.append({"template": "prefabs/levelend/LevelEnd.json",
                     "overrides": {"transform": {"position": [0, 0, length]},
                                   "components": {"engine.BoxCollider": {
                                       "center": [0, r(end_height / 2), 1],
                                       "size": [r(max(6, 2 * b + 1.8)), end_height, 2]}}}})
    return {"name": name, "children": children}


def level_asset(level_id, data_type, controller, template):
    return {"type": f"Pellora.Systems.Levels.{data_type}",
            "fields": {"id": level_id,
                       "levelControllerType": {"classRef": f"Pellora.Systems.Levels.{controller}, Pellora"},
                       "levelTemplate": {"template": template}}}


def box(center_y, size):
    return {"type": "engine.BoxCollider", "fields": {"isTrigger": True, "center": [0, center_y, 0], "size": size}}


def mesh(name, mesh_name, material, position, scale):
    return {"name": name, "transform": {"position": position, "scale": scale},
            "components": [{"type": "engine.MeshRenderer",
                            "fields": {"mesh": mesh_name, "materials": [{"asset": material}]}}]}


def pickup_template(colour, height):
    material = f"assets/gameplay/materials/Hair{colour}.json"
    return {"name": f"HairPickup{colour}",
            "components": [{"type": "Pellora.GamePlay.CollectibleHair", "fields": {"meshRenderer": {"ref": "Tuft"}}},
                           box(height / 2, [0.8, height, 0.6])],
            "children": [mesh("Tuft", "Cylinder", material, [0, 0.2, 0], [0.55, 0.25, 0.55]),
                         mesh("Curl", "Sphere", material, [0, 0.5, 0], [0.4, 0.35, 0.4]),
                         shadow([0.8, 1, 0.8])]}


def shadow(scale):
    return {"template": "prefabs/presentation/BlobShadow.json", "overrides": {"name": "Shadow", "transform": {"scale": scale}}}


def razor_template(count, width, height):
    # A blade on a dark handle: a plate of darker steel than the track, so that it stands out from
    # it, honed to a bright bevel and a white cutting edge along its top; no pickup is dark grey
    # or steel. The bevel stands a little proud of the plate so that their faces never fight.
    handle = "assets/gameplay/materials/Handle.json"
    blade = "assets/gameplay/materials/Blade.json"
    bevel = "assets/gameplay/materials/BladeBevel.json"
    edge = "assets/gameplay/materials/BladeEdge.json"
    return {"name": f"Razor{count}",
            "components": [{"type": "Pellora.GamePlay.Razor", "fields": {"stackCount": count}},
                           box(height / 2, [width, height, 0.3])],
            "children": [mesh("Handle", "Cube", handle, [0, 0.13, 0], [r(width + 0.2), 0.26, 0.32]),
                         mesh("Blade", "Cube", blade, [0, 0.52, 0], [width, 0.56, 0.05]),
                         mesh("Bevel", "Cube", bevel, [0, 0.725, 0], [width, 0.13, 0.07]),
                         mesh("Edge", "Cube", edge, [0, 0.82, 0], [width, 0.06, 0.03]),
                         shadow([r(width + 0.5), 1, 0.7])]}


def material(base, emission):
    return {"type": "engine.Material", "fields": {"color": base, "emissionColor": emission, "lit": True}}


def write(root, path, doc, written):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    text = json.dumps(doc, indent=1) + "\n"
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)
    written.append(path)


def main(root=None, rows=None):
    here = os.path.dirname(os.path.abspath(__file__))
    if root is None:
        root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content")
    rows = LEVELS if rows is None else rows
    with open(os.path.join(root, "assets", "GameSettings.json"), encoding="utf-8") as f:
        settings = json.load(f)["fields"]
    used = set(RAZORS)
    for row in rows + [BONUS]:
        if row["colours"] > len(COLOURS):
            sys.exit(f"gen_levels: a level asks for {row['colours']} colours; COLOURS has {len(COLOURS)}")
        for count in row["razors"] + [w[2] for w in row["walls"] if w[1] == "cut"]:
            if count not in used:
                sys.exit(f"gen_levels: no razor of count {count} in RAZORS")

    written = []
    levels = [("BonusLevel", "bonus", "BonusLevelData", "BonusLevelController", BONUS, 1000)]
    levels += [(f"Level{n}", f"level-{n}", "LevelData", "DefaultLevelController", row, n)
               for n, row in enumerate(rows, start=1)]
    tallest = 1
    report = []
    for name, level_id, data_type, controller, row, seed in levels:
        pickups, obstacles = layout(row, settings, seed)
        tallest = max(tallest, 1 + len(pickups))
        template = f"prefabs/levels/{name}.json"
        write(root, template, level_template(name, row, pickups, obstacles, settings), written)
        write(root, f"assets/levels/{name}.json", level_asset(level_id, data_type, controller, template), written)
        walls = sum(1 for o in obstacles if o[4] > 1)
        report.append(f"{name}: length {row['length']}, {len(pickups)} pickups, {len(obstacles)} obstacles "
                      f"({walls} walls), boundary {row['boundary']}")
    write(root, "assets/levels/AllLevels.json",
          {"type": "Pellora.Systems.Levels.AllLevels",
           "fields": {"Levels": [{"asset": f"assets/levels/{name}.json", "id": level_id}
                                 for name, level_id, *_ in levels]}}, written)

    # Triggers stand on the ground and reach the player at the top of the tallest column.
    height = trigger_height(tallest, settings)
    for colour, base, emission in COLOURS:
        write(root, f"assets/gameplay/materials/Hair{colour}.json", material(base, emission), written)
        write(root, f"prefabs/gameplay/HairPickup{colour}.json", pickup_template(colour, height), written)
    for count, width in RAZORS.items():
        write(root, f"prefabs/gameplay/Razor{count}.json", razor_template(count, width, height), written)
    shaver_path = os.path.join(root, "prefabs", "gameplay", "GroundShaver.json")
    with open(shaver_path, encoding="utf-8") as f:
        shaver = json.load(f)
    for component in shaver["components"]:
        if component["type"] == "engine.BoxCollider":
            component["fields"]["center"] = [0, height / 2, 0]
            component["fields"]["size"] = [SHAVER_SIZE[0], height, SHAVER_SIZE[1]]
    write(root, "prefabs/gameplay/GroundShaver.json", shaver, written)

    for line in report:
        print(line)
    print(f"tallest column {tallest} pieces: triggers {height} high; {len(written)} files written")


# Scaled content: each pass over LEVELS after the first makes its tracks this much longer (more
# stretches, so more obstacles), up to SCALE_MAX_EXTRA.
SCALE_EXTRA_PER_PASS = 5
SCALE_MAX_EXTRA = 60


def scaled_rows(count):
    """count - 1 rows (the bonus level is entry 0) cycling LEVELS, longer on each pass."""
    rows = []
    for i in range(count - 1):
        row = dict(LEVELS[i % len(LEVELS)])
        row["length"] += min(SCALE_MAX_EXTRA, SCALE_EXTRA_PER_PASS * (i // len(LEVELS)))
        rows.append(row)
    return rows


def scaled(count, out):
    """A copy of the shipped content in `out` whose level list has `count` entries, so that the
    game can be tried at scale; the shipped content is only read."""
    import shutil
    if count < 2:
        sys.exit("gen_levels: --count needs at least 2 (the bonus level and one level)")
    here = os.path.dirname(os.path.abspath(__file__))
    source = os.path.realpath(os.path.join(here, "..", "content"))
    out = os.path.realpath(out)
    if out == source or out.startswith(source + os.sep):
        sys.exit("gen_levels: --out must lie outside the shipped content")
    for sub in ("prefabs/levels", "assets/levels"):
        shutil.rmtree(os.path.join(out, sub), ignore_errors=True)
    shutil.copytree(source, out, dirs_exist_ok=True,
                    ignore=lambda d, names: names if os.path.realpath(d) in
                    (os.path.join(source, "prefabs", "levels"), os.path.join(source, "assets", "levels")) else [])
    main(out, scaled_rows(count))


if __name__ == "__main__":
    if "--count" in sys.argv[1:] or "--out" in sys.argv[1:]:
        import argparse
        parser = argparse.ArgumentParser(description="Write a copy of the content with N levels.")
        parser.add_argument("--count", type=int, required=True, help="entries of the level list, bonus included")
        parser.add_argument("--out", required=True, help="the content folder to write (outside content/)")
        args = parser.parse_args()
        scaled(args.count, args.out)
    else:
        main()
