#!/usr/bin/env python3
"""Writes the sample game data: the packaged file of every catalogue set under
assets/v/<data version>/ and the records fetched by id into the cloud seed.

Run from anywhere; the output is deterministic, so the committed files only
change when this script does. Enums are written as their numbers.
"""

import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA_VERSION = "v1"
SET_VERSION = 1

# Enum values used below.
STR, INT, REG, CON, DEX, LCK, HP, DAM = 1, 2, 3, 4, 5, 6, 7, 8
COMMON, UNCOMMON, RARE, EPIC, LEGENDARY, INCONCEIVABLE = range(6)
MANA, STAMINA = 0, 1
SLOTS = {1: "Head", 2: "Shoulders", 3: "Chest", 4: "Legs", 5: "Feet", 6: "Hands",
         7: "MainHand", 8: "OffHand", 9: "Ring", 10: "Trinket"}
MINION, ELITE, BOSS, OVERLORD = 0, 1, 2, 3


def term(category, key):
    return f"{category}/{key}"


# ---------------------------------------------------------------- characters

SPECIALS = [
    ("SP_Crit", 1, 1.5, "Crit"), ("SP_Stun", 2, 0.05, "Stun"), ("SP_Surge", 3, 0.02, "Surge"),
    ("SP_Harden", 4, 0.02, "Harden"), ("SP_Sap", 5, 0.03, "Sap"), ("SP_Cripple", 6, 0.03, "Cripple"),
    ("SP_Poison", 7, 2.0, "Poison"), ("SP_Deflect", 8, 0.25, "Deflect"), ("SP_Vigor", 9, 5.0, "Vigor"),
    ("SP_Wisdom", 10, 5.0, "Wisdom"),
]
special_powers = [{
    "IdKey": sid, "DisplayNameKey": term("SPC", f"SPC_{name}"), "DescriptionKey": term("SPC", f"SPC_{name}Desc"),
    "PowerType": kind, "Amount": amount, "Increment": 0.0, "IconName": f"Special {name}", "AssetName": f"special_{name.lower()}",
} for sid, kind, amount, name in SPECIALS]


def stat(s, amount, per_level):
    return {"Stat": s, "amount": amount, "LevelIncrement": 0.0, "BuffPerLevel": per_level}


def move(key, cls, name, resource, defensive, secs, modifier, requires="", at_level=0, cost=0, special="", eqs=None):
    return {
        "KeyId": key, "HeroMoveEqs": eqs or [], "DisplayNameKey": term("MOV", f"MOV_{name}"),
        "DescKey": term("MOV", f"MOV_{name}Desc"), "AssetBundleName": "moves", "IconName": f"Move {name}",
        "RequiredResource": resource, "IsDefensive": defensive, "BaseSecsToLevel": secs, "MoveModifier": modifier,
        "RequiresMoveId": requires, "AtLevel": at_level, "GoldCost": cost, "AssociatedClassId": cls,
        "SpecialPowerId": special,
    }


CLASS_MOVES = {
    "Warrior": [
        move("MV_Slash", "Warrior", "Slash", STAMINA, False, 10, 1.0),
        move("MV_ShieldBlock", "Warrior", "ShieldBlock", STAMINA, True, 15, 1.2, "MV_Slash", 3, 250, "SP_Harden"),
        move("MV_Cleave", "Warrior", "Cleave", STAMINA, False, 30, 1.8, "MV_Slash", 10, 2000, "SP_Crit"),
    ],
    "Mage": [
        move("MV_Firebolt", "Mage", "Firebolt", MANA, False, 10, 1.1),
        move("MV_ManaShield", "Mage", "ManaShield", MANA, True, 15, 1.1, "MV_Firebolt", 3, 250, "SP_Deflect"),
        move("MV_Blight", "Mage", "Blight", MANA, False, 30, 1.7, "MV_Firebolt", 10, 2000, "SP_Poison"),
    ],
    "Ranger": [
        move("MV_QuickShot", "Ranger", "QuickShot", STAMINA, False, 10, 1.0),
        move("MV_Evade", "Ranger", "Evade", STAMINA, True, 15, 1.0, "MV_QuickShot", 3, 250, "SP_Deflect"),
        move("MV_Snipe", "Ranger", "Snipe", MANA, False, 30, 1.9, "MV_QuickShot", 10, 2000, "SP_Stun"),
    ],
}
HERO_MOVES = {
    "Paladin": [
        move("HM_HolyStrike", "Paladin", "HolyStrike", MANA, False, 20, 1.5, eqs=["MV_Slash"]),
        move("HM_Aegis", "Paladin", "Aegis", STAMINA, True, 25, 1.4, "HM_HolyStrike", 5, 0, "SP_Harden", ["MV_ShieldBlock"]),
    ],
    "Necromancer": [
        move("HM_DrainLife", "Necromancer", "DrainLife", MANA, False, 20, 1.5, eqs=["MV_Firebolt"]),
        move("HM_BoneWall", "Necromancer", "BoneWall", MANA, True, 25, 1.3, "HM_DrainLife", 5, 0, "SP_Sap", ["MV_ManaShield"]),
    ],
}


def default_gear(*items):
    return [{"Slot": slot, "GearId": gid, "Rarity": rarity, "Level": 1} for slot, gid, rarity in items]


def char_class(key, stamina, mana, stats, special, gear, hero=None):
    record = {"KeyId": key, "StaminaSpeedMod": stamina, "ManaSpeedMod": mana}
    if hero:
        record["StaminaCapBuff"], record["ManaCapBuff"] = hero
    record.update({
        "DisplayNameKey": term("CLS", f"CLS_{key}"), "DefaultCharNameKey": term("CLS", f"CLS_{key}Name"),
        "BaseStats": stats, "Moves": (HERO_MOVES if hero else CLASS_MOVES)[key],
        "ClassDefaultGear": gear, "InnateSpecialId": special,
    })
    return record


character_classes = [
    char_class("Warrior", 1.2, 0.8, [stat(STR, 12, 2), stat(CON, 10, 2), stat(HP, 120, 0), stat(DAM, 8, 1)],
               "SP_Crit", default_gear((7, "GR_IronSword", COMMON), (3, "GR_LeatherVest", COMMON))),
    char_class("Mage", 0.8, 1.3, [stat(INT, 13, 2), stat(REG, 8, 1), stat(HP, 90, 0), stat(DAM, 6, 1)],
               "SP_Poison", default_gear((7, "GR_OakStaff", COMMON), (1, "GR_ClothHood", COMMON))),
    char_class("Ranger", 1.1, 1.0, [stat(DEX, 13, 2), stat(LCK, 8, 1), stat(HP, 100, 0), stat(DAM, 7, 1)],
               "SP_Stun", default_gear((7, "GR_Shortbow", COMMON), (5, "GR_LeatherBoots", COMMON))),
]
hero_classes = [
    char_class("Paladin", 1.0, 1.0, [stat(STR, 15, 3), stat(CON, 14, 3), stat(HP, 160, 0)],
               "SP_Harden", default_gear((7, "GR_IronSword", RARE), (8, "GR_TowerShield", RARE)), (10, 5)),
    char_class("Necromancer", 0.9, 1.2, [stat(INT, 16, 3), stat(REG, 10, 2), stat(HP, 110, 0)],
               "SP_Sap", default_gear((7, "GR_OakStaff", RARE), (10, "GR_SkullCharm", RARE)), (5, 10)),
]
races = [
    {"KeyId": key, "DisplayNameKey": term("RCE", f"RCE_{key}"), "DefaultCharNameKey": term("RCE", f"RCE_{key}Name"),
     "BaseStats": stats, "InnateSpecialId": special}
    for key, stats, special in [
        ("Human", [stat(STR, 2, 1), stat(LCK, 2, 1)], "SP_Vigor"),
        ("Elf", [stat(INT, 2, 1), stat(DEX, 2, 1)], "SP_Wisdom"),
        ("Dwarf", [stat(CON, 3, 1), stat(STR, 1, 1)], "SP_Surge"),
    ]
]
class_moves = [m for moves in CLASS_MOVES.values() for m in moves]
hero_moves = [m for moves in HERO_MOVES.values() for m in moves]

# ---------------------------------------------------------------------- gear

GEAR = {
    1: [("GR_ClothHood", [INT]), ("GR_IronHelm", [CON])],
    2: [("GR_LeatherPauldrons", [DEX]), ("GR_IronPauldrons", [CON])],
    3: [("GR_LeatherVest", [CON, HP]), ("GR_RobeOfStars", [INT, HP])],
    4: [("GR_LeatherLeggings", [DEX]), ("GR_ChainGreaves", [CON])],
    5: [("GR_LeatherBoots", [DEX]), ("GR_IronBoots", [CON])],
    6: [("GR_LeatherGloves", [DEX]), ("GR_Gauntlets", [STR])],
    7: [("GR_IronSword", [STR, DAM]), ("GR_OakStaff", [INT, DAM]), ("GR_Shortbow", [DEX, DAM])],
    8: [("GR_TowerShield", [CON, HP]), ("GR_Spellbook", [INT, REG])],
    9: [("GR_CopperRing", [LCK]), ("GR_SapphireRing", [INT])],
    10: [("GR_SkullCharm", [REG]), ("GR_LuckyCoin", [LCK])],
}
# Set gear drops only from its own source; its special power makes it the
# top-rarity pieces of the sample.
SET_GEAR = {7: ("GR_HarvestScythe", [STR, DAM], "SP_Crit"), 3: ("GR_HarvestMantle", [CON, HP], "SP_Vigor")}

TABLE_TYPE_BY_STAT = {STR: 1, CON: 1, DEX: 2, LCK: 2, INT: 3, REG: 3}


def gear_item(gid, stats, special="", set_id=""):
    name = gid[3:]
    weights = [{"TableType": 0, "Rating": 5}]
    table_type = TABLE_TYPE_BY_STAT.get(stats[0])
    if table_type:
        weights.append({"TableType": table_type, "Rating": 10})
    return {
        "IdKey": gid,
        "LevelInfo": [
            {"MinLevel": 1, "DisplayNameKey": term("GR", f"GR_{name}"), "IconPath": f"Gear {name}"},
            {"MinLevel": 10, "DisplayNameKey": term("GR", f"GR_{name}Fine"), "IconPath": f"Gear {name} Fine"},
            {"MinLevel": 25, "DisplayNameKey": term("GR", f"GR_{name}Master"), "IconPath": f"Gear {name} Master"},
        ],
        "PartyBonus": {"BonusType": 1 if DAM in stats else (2 if HP in stats else 0), "BonusAmount": 0.02 if DAM in stats or HP in stats else 0.0},
        "SpecialPowerId": special,
        "UltimateItemData": {"MinLevel": 0, "DisplayNameKey": term("GR", f"GR_{name}Ultimate"), "IconPath": f"Gear {name} Ultimate"},
        "AwardedStats": stats,
        "AwardedEpicStat": LCK if stats[0] != LCK else DEX,
        "AwardedLegendaryStat": HP if HP not in stats else DAM,
        "DropTypeWeights": weights if not set_id else [],
        "DropRestrictions": [{"RestrictionType": 1, "SetId": set_id}] if set_id else [],
    }


slotted_gear = []
for slot in sorted(GEAR):
    items = [gear_item(gid, stats) for gid, stats in GEAR[slot]]
    if slot in SET_GEAR:
        gid, stats, special = SET_GEAR[slot]
        items.append(gear_item(gid, stats, special, "GS_Harvest"))
    slotted_gear.append({"Slot": slot, "items": items})
ALL_GEAR_IDS = {(g["Slot"], i["IdKey"]) for g in slotted_gear for i in g["items"]}

# -------------------------------------------------------------- drop tables


def drop_table(idk, table_type, gold, xp, gear, enchant, element=0, sfa=0, col=0, needed=0, eve=0, bolt=0):
    return {"IdKey": idk, "TableType": table_type, "DropWeightGold": gold, "DropWeightXP": xp,
            "DropWeightGear": gear, "DropWeightEnchant": enchant, "DropWeightElement": element,
            "DropWeightSFA": sfa, "DropWeightCollectible": col, "DropWeightNeededCollectible": needed,
            "DropWeightEverlerium": eve, "DropWeightEveBolt": bolt}


drop_tables = [
    drop_table("DT_QuestComplete", 0, 40, 30, 20, 10),
    drop_table("DT_QuestLineComplete", 0, 25, 25, 30, 15, 5),
    drop_table("DT_DungeonMinion", 1, 40, 30, 15, 10, 0, 0, 5),
    drop_table("DT_DungeonElite", 2, 20, 20, 30, 15, 5, 1, 5, 4),
    drop_table("DT_TowerMinion", 3, 40, 30, 15, 15),
    drop_table("DT_TowerElite", 0, 20, 20, 30, 15, 5, 2, 0, 5, 2, 1),
    drop_table("DT_CharacterChest", 0, 10, 10, 50, 30),
]
DROP_TABLE_IDS = {t["IdKey"] for t in drop_tables}

# ------------------------------------------------------------------ enemies


def npc_base(idk, hp, af, df, dam, tier_mod, tier_factor, qualities):
    return {"IdKey": idk, "BaseHitPoints": hp, "BaseAttackFactor": af, "BaseDefenseFactor": df, "BaseDamage": dam,
            "BaseTierModifier": tier_mod, "BaseTierFactor": tier_factor,
            "NpcQualities": [{"Quality": q, "Modifier": m} for q, m in qualities]}


npc_base_datas = [
    npc_base("NPC_Quest", 40, 1.0, 1.0, 4.0, 1.15, 0.0, [(MINION, 1.0), (ELITE, 1.8)]),
    npc_base("NPC_QuestBoss", 120, 1.2, 1.2, 6.0, 1.15, 0.0, [(BOSS, 3.0), (OVERLORD, 5.0)]),
    npc_base("NPC_Dungeon", 60, 1.1, 1.1, 5.0, 1.2, 0.0, [(MINION, 1.0), (ELITE, 2.0)]),
    npc_base("NPC_DungeonBoss", 300, 1.4, 1.3, 9.0, 1.2, 0.0, [(BOSS, 3.5), (OVERLORD, 6.0)]),
    npc_base("NPC_Tower", 80, 1.2, 1.2, 6.0, 1.25, 0.0, [(MINION, 1.0), (ELITE, 2.2)]),
    npc_base("NPC_TowerBoss", 400, 1.5, 1.5, 10.0, 1.25, 0.0, [(BOSS, 4.0), (OVERLORD, 7.0)]),
]
NPC_BASE_IDS = {n["IdKey"] for n in npc_base_datas}


def npc(idk, name):
    return {"IdKey": idk, "DisplayNameKey": term("NPC", f"NPC_{name}"), "AssetBundleName": "npcs",
            "IconName": f"Npc {name}", "AnimBundleName": "npc_anims", "AnimsAssetName": f"Anim {name}"}


npc_categories = [
    {"CategoryIndex": i, "IdKey": idk, "HitPointsModifier": hp, "AttackFactorModifier": af,
     "DefenseFactorModifier": df, "BaseDamageModifier": dam, "WeakAgainst": weak,
     "Npcs": [npc(f"{idk}_{n}", n) for n in names]}
    for i, (idk, hp, af, df, dam, weak, names) in enumerate([
        ("NC_Goblins", 0.9, 1.0, 0.9, 1.0, 1, ["GoblinScout", "GoblinBrute", "GoblinShaman"]),
        ("NC_Beasts", 1.1, 1.1, 0.9, 1.1, 2, ["Wolf", "Boar", "CaveBear"]),
        ("NC_Undead", 1.0, 0.9, 1.2, 1.0, 1, ["Skeleton", "Ghoul", "Wraith"]),
        ("NC_Demons", 1.3, 1.2, 1.2, 1.3, 2, ["Imp", "Hellhound", "PitLord"]),
        ("NC_Vermin", 0.8, 0.9, 0.8, 0.8, 0, ["GiantRat", "RatKing"]),
    ])
]
NPC_CATEGORY_IDS = {c["IdKey"] for c in npc_categories}

# ------------------------------------------------------------------ tilesets


# The tower's and the dungeons' parties stand in their tile's lower left, so those tiles carry their chests (and
# the tower's its fountain) in the upper half, between the party and the enemy, clear of the plates over the
# board's upper corners.
DUNGEON_TILESETS = {"Cellar", "Catacombs", "Spire"}


def tile(name, i):
    tower = name == "Tower"
    return {"AssetBundleName": "tiles", "AssetName": f"Tile {name} {i}",
            "EnemyPosition": {"x": 2.5, "y": 0.0, "z": 0.0},
            "PlayerPositions": [{"x": -2.5, "y": 0.0, "z": 0.0}, {"x": -3.5, "y": 0.5, "z": 0.0}],
            "AvailableChestLocations": [{"x": 0.0, "y": 0.6}, {"x": 0.0, "y": 1.4}] if tower
            else [{"x": -0.45, "y": 1.05}, {"x": 0.35, "y": 1.05}] if name in DUNGEON_TILESETS
            else [{"x": 0.0, "y": -1.0}, {"x": 1.0, "y": -1.5}],
            "AvailableFountainLocations": [{"x": -1.4, "y": 0.8}] if tower else [{"x": -1.0, "y": -1.5}],
            "TileAnimQuads": [{"QuadType": 0, "Column": 4, "Row": 7}] if tower else [],
            "QuadAnims": [{"AssetName": "Anim LavaBubble", "QuadType": 0}] if tower else []}


tilesets = [{"IdKey": f"TS_{name}", "AssetBundleName": "tilesets", "IconName": f"Tileset {name}",
             "Tiles": [tile(name, i) for i in range(1, 4)], "FinalTile": tile(name, "Final")}
            for name in ["Forest", "Crypt", "Mountain", "Cellar", "Catacombs", "Spire", "Tower"]]
TILESET_IDS = {t["IdKey"] for t in tilesets}

# ----------------------------------------------------------------- questing


def quest_lines(names, tileset):
    return [{"QuestLineIndex": i, "DisplayNameKey": term("QST", f"QST_{n}"), "TilesetId": tileset}
            for i, n in enumerate(names)]


quest_branches = [
    {"IdKey": idk, "DescriptionKey": term("QST", f"QST_{idk}Desc"), "NpcDataIdKey": "NPC_Quest",
     "QuestLines": quest_lines(lines, tileset), "QuestCompleteDropIdKey": "DT_QuestComplete",
     "QuestLineCompleteDropIdKey": "DT_QuestLineComplete", "EncountersPerQuest": 5, "QuestsPerQuestLine": 4,
     "QuestLinesPerQuestLineTier": len(lines)}
    for idk, lines, tileset in [
        ("QB_Forest", ["WhisperingWoods", "GoblinCamp", "OldMill"], "TS_Forest"),
        ("QB_Crypt", ["SunkenGraves", "BoneHalls"], "TS_Crypt"),
        ("QB_Mountain", ["FrostPass", "DragonsTeeth", "Summit"], "TS_Mountain"),
    ]
]


def authored(q, l, t, gold, xp, element=0, keys=None, slot_ids=None, chests=None, collectibles=None, enchants=None):
    drop_id = f"AD_Q{q}_QL{l}_QLT{t}"
    return {"QuestNumber": q, "QuestLineNumber": l, "QuestLineTierNumber": t, "Drop": {
        "IdKey": drop_id, "Gold": gold, "XP": xp, "Element": element,
        "Enchants": [{"UniqueId": f"{drop_id}_E{i}", "Stat": s, "Amount": a} for i, (s, a) in enumerate(enchants or [])],
        "Keys": keys or [], "Chests": chests or [],
        "SlotIdKeys": [{"Slot": s, "IdKey": g, "Rarities": r} for s, g, r in (slot_ids or [])],
        "Rarities": [COMMON, UNCOMMON], "Slots": [], "CollectibleIds": collectibles or []}}


questing_authored_drops = [
    authored(1, 1, 1, 100, 50, slot_ids=[(7, "GR_IronSword", [UNCOMMON])]),
    authored(3, 1, 1, 200, 100, enchants=[(STR, 2), (HP, 10)]),
    authored(0, 1, 1, 500, 250, 5, keys=["DG_Cellar"], chests=[{"Category": 0, "Quantity": 1, "DropTableId": "DT_CharacterChest"}]),
    authored(0, 2, 1, 750, 400, 10, collectibles=["COL_WolfPelt"]),
    authored(0, 0, 1, 2000, 1000, 25, slot_ids=[(10, "", [RARE, EPIC])]),
]

# --------------------------------------------------------------- party moves

party_moves = [
    {"IdKey": idk, "AssetBundleName": "partymoves", "IconName": f"PartyMove {name}", "MinMoveLevel": level,
     "DisplayNameKey": term("PMV", f"PMV_{name}"), "DescriptionKey": term("PMV", f"PMV_{name}Desc"),
     "RequiredMoveIds": req, "EffectType": effect, "Modifier": mod, "Interval": interval}
    for idk, name, level, req, effect, mod, interval in [
        ("PM_Shieldwall", "Shieldwall", 5, ["MV_ShieldBlock", "MV_ManaShield"], 2, 0.2, 3),
        ("PM_Firestorm", "Firestorm", 5, ["MV_Firebolt", "MV_QuickShot"], 1, 0.25, 2),
        ("PM_RallyCry", "RallyCry", 10, ["MV_Cleave", "MV_Snipe"], 5, 0.5, 0),
        ("PM_BossSmash", "BossSmash", 1, [], 0, 1.5, 4),
        ("PM_BossRegen", "BossRegen", 1, [], 4, 0.1, 0),
    ]
]
PARTY_MOVE_IDS = {p["IdKey"] for p in party_moves}

# --------------------------------------------------------- potions, upgrades


def potion(order, idk, name, kind, duration, quantity, cost, factor, max_active, resource=0, pstat=0, combat=False):
    return {"Deprecated": False, "DungeonExclusive": combat, "SortOrder": order, "IdKey": idk,
            "AssetBundleName": "potions", "IconName": f"Potion {name}", "GaugeImage": f"Gauge {name}",
            "DisplayNameKey": term("POT", f"POT_{name}"), "DescriptionKey": term("POT", f"POT_{name}Desc"),
            "PotionType": kind, "CostStackFactor": factor, "DurationType": duration, "DurationValue": 0,
            "Quantity": quantity, "BaseCost": cost, "MaxActive": max_active, "PotionResource": resource,
            "PotionStat": pstat, "RepeatInterval": 0}


potions = [
    potion(1, "PT_Might", "Might", 0, 0, 0.1, 200, 1.5, 5),
    potion(2, "PT_Ironskin", "Ironskin", 1, 0, 0.1, 200, 1.5, 5),
    potion(3, "PT_Focus", "Focus", 2, 0, 0.15, 300, 1.6, 3, MANA),
    potion(4, "PT_Stamina", "Stamina", 2, 0, 0.15, 300, 1.6, 3, STAMINA),
    potion(5, "PT_Strength", "Strength", 3, 0, 0.05, 400, 2.0, 3, pstat=STR),
    potion(6, "PT_Midas", "Midas", 4, 3, 2.0, 500, 2.0, 2),
    potion(7, "PT_Healing", "Healing", 5, 2, 50.0, 150, 1.2, 10, combat=True),
    potion(8, "PT_Rage", "Rage", 6, 1, 3.0, 250, 1.3, 5, combat=True),
]


def upgrade(order, idk, name, kind, factor, max_stacks, cost, quantity, currency, party=False, resource=0,
            ustat=0, to_currency=0, table=""):
    return {"SortOrder": order, "IdKey": idk, "DisplayNameKey": term("UPG", f"UPG_{name}"),
            "DescriptionKey": term("UPG", f"UPG_{name}Desc"), "IconName": f"Upgrade {name}", "UpgradeType": kind,
            "CostStackFactor": factor, "MaxStacks": max_stacks, "BaseCost": cost, "Quantity": quantity,
            "Currency": currency, "AppliesToParty": party, "UpgradeResource": resource, "UpgradeStat": ustat,
            "ToCurrency": to_currency, "DropTableId": table}


XP, ELEMENT = 1, 2
upgrades = [
    upgrade(1, "UP_ManaCap", "ManaCap", 0, 1.4, 20, 500, 5, XP, resource=MANA),
    upgrade(2, "UP_StaminaCap", "StaminaCap", 0, 1.4, 20, 500, 5, XP, resource=STAMINA),
    upgrade(3, "UP_Strength", "Strength", 1, 1.5, 10, 800, 1, XP, ustat=STR),
    upgrade(4, "UP_ManaSpeed", "ManaSpeed", 4, 1.5, 10, 1000, 0.05, XP, resource=MANA),
    upgrade(5, "UP_CharacterChest", "CharacterChest", 3, 1.0, 0, 1500, 1, XP, table="DT_CharacterChest"),
    upgrade(6, "UP_GameSpeed", "GameSpeed", 5, 2.0, 5, 50, 0.05, ELEMENT, party=True),
    upgrade(7, "UP_WywaExtension", "WywaExtension", 6, 2.0, 5, 40, 3600, ELEMENT, party=True),
    upgrade(8, "UP_BankRolls", "BankRolls", 7, 1.5, 5, 30, 1, ELEMENT, party=True),
    upgrade(9, "AutoEnchant", "AutoEnchant", 9, 1.0, 1, 100, 1, ELEMENT, party=True),
    upgrade(10, "UP_GoldPack", "GoldPack", 2, 1.0, 0, 10, 5000, ELEMENT, to_currency=0),
    upgrade(11, "UP_RoyalChest", "RoyalChest", 10, 1.0, 0, 60, 1, ELEMENT),
    upgrade(12, "UP_EventKeys", "EventKeys", 11, 1.0, 0, 20, 3, ELEMENT),
]

# -------------------------------------------------------------------- hunts

milestones = [
    {"KeyId": idk, "DisplayNameKey": term("HNT", f"HNT_{idk}"), "DescriptionKey": term("HNT", f"HNT_{idk}Desc"),
     "Category": cat, "Quantity": qty}
    for idk, cat, qty in [("MS_Party2", 1, 2), ("MS_Level10", 2, 10), ("MS_Tier2", 3, 2),
                          ("MS_Dungeons5", 4, 5), ("MS_AllRare", 5, RARE)]
]


def col_reward(kind, qty, reward_qty, idk=""):
    return {"RewardType": kind, "IdKey": idk, "Quantity": qty, "RewardQuantity": reward_qty}


COLLECTIBLES = [
    ("COL_WolfPelt", "CS_Wilds", 1, "", 10), ("COL_BoarTusk", "CS_Wilds", 1, "", 5),
    ("COL_BearClaw", "CS_Wilds", 2, "", 2), ("COL_RatTail", "CS_Depths", 3, "DG_Cellar", 10),
    ("COL_GhoulFang", "CS_Depths", 3, "DG_Catacombs", 5), ("COL_LichDust", "CS_Depths", 3, "DG_Spire", 1),
    ("COL_TowerShard", "CS_Tower", 8, "", 5), ("COL_RollCharm", "CS_Tower", 4, "", 2),
]
collectibles = [
    {"keyId": idk, "displayNameKey": term("COL", idk), "iconName": f"Collectible {idk[4:]}",
     "assetBundleName": "collectibles", "restriction": restriction, "RestrictionIdKey": dungeon,
     "RestrictionDisplayNameKey": "", "WeightRating": weight, "SetId": set_id,
     "rewards": [col_reward(2, 5, 10), col_reward(3, 20, 5)] + ([col_reward(0, 10, 0, "DG_Catacombs")] if idk == "COL_RatTail" else [])}
    for idk, set_id, restriction, dungeon, weight in COLLECTIBLES
]
COLLECTIBLE_IDS = {c["keyId"] for c in collectibles}
collectible_sets = [
    {"KeyId": idk, "DisplayNameKey": term("COL", idk), "DisplayOrder": i,
     "rewards": [{"RewardType": 2, "IdKey": "", "Quantity": 0, "RewardQuantity": 50},
                 {"RewardType": 0, "IdKey": key, "Quantity": 0, "RewardQuantity": 0}]}
    for i, (idk, key) in enumerate([("CS_Wilds", "DG_Cellar"), ("CS_Depths", "DG_Spire"), ("CS_Tower", "DG_Catacombs")])
]
MOTIVATIONS = ["Honor", "Justice", "Glory", "Adventure", "Revenge", "Plunder", "Blood"]
motivation_collectibles = [
    {"keyId": f"MC_{name}", "displayNameKey": term("MOT", f"MOT_{name}"), "iconName": f"Motivation {name}",
     "assetBundleName": "motivations", "rewards": [], "Motivation": i + 1}
    for i, name in enumerate(MOTIVATIONS)
]


def hunt(idk, needs, primary, secondary, rewards):
    return {"KeyId": idk, "DisplayNameKey": term("HNT", idk), "DescriptionKey": term("HNT", f"{idk}Desc"),
            "IconName": f"Hunt {idk[3:]}", "AssetBundleName": "hunts",
            "Collectibles": [{"CollectibleId": c, "QuantityNeeded": q} for c, q in needs],
            "PrimaryMotivation": primary, "SecondaryMotivation": secondary,
            "Rewards": [{"Quantity": q, "CollectibleMotivation": m} for q, m in rewards], "KeyRewards": []}


hunts = [
    hunt("HT_PeltTrade", [("COL_WolfPelt", 5), ("COL_BoarTusk", 3)], 4, 6, [(2, 4), (1, 6)]),
    hunt("HT_RatCatcher", [("COL_RatTail", 10)], 2, 1, [(2, 2)]),
    hunt("HT_GraveRobber", [("COL_GhoulFang", 4), ("COL_LichDust", 1)], 6, 7, [(2, 6), (1, 7)]),
    hunt("HT_BearBane", [("COL_BearClaw", 3)], 3, 5, [(3, 3)]),
    hunt("HT_TowerScout", [("COL_TowerShard", 5), ("COL_RollCharm", 2)], 1, 4, [(2, 1), (1, 4)]),
]
reward_milestones = [
    {"KeyId": idk, "DisplayNameKey": term("RMS", idk), "DescriptionKey": term("RMS", f"{idk}Desc"),
     "Category": cat, "MinQuantity": qty, "PrimaryMotivation": motivation, "RewardType": 0, "RewardId": dungeon}
    for idk, cat, qty, motivation, dungeon in [
        ("RM_Level5", 2, 5, 0, "DG_Cellar"), ("RM_Hunts2", 1, 2, 0, "DG_Catacombs"),
        ("RM_Rolls10", 4, 10, 0, "DG_Catacombs"), ("RM_Glory", 5, 1, 3, "DG_Spire"),
        ("RM_PartyMoves", 3, 1, 0, "DG_Spire"),
    ]
]

# -------------------------------------------------------------------- tower


def tower_reward(weight, kind, amount=0, key="", table=""):
    return {"DropWeight": weight, "RewardType": kind, "ItemKey": key, "Amount": amount, "TowerRewardsTable": table}


tribute_tables = [
    {"IdKey": f"TT{i}", "weightedRewards": [tower_reward(10, 12, 500 * (i + 1)), tower_reward(5, 5, 5 * (i + 1)),
                                             tower_reward(3, 1), tower_reward(2, 10)]}
    for i in range(3)
]
tower_drop_tables = [
    {"IdKey": "TDT_Landing1", "weightedRewards": [tower_reward(10, 0, 800), tower_reward(8, 1), tower_reward(4, 3),
                                                   tower_reward(2, 9, table="TDT_Bonus")]},
    {"IdKey": "TDT_Landing2", "weightedRewards": [tower_reward(10, 12, 1500), tower_reward(6, 2), tower_reward(4, 11),
                                                   tower_reward(2, 8, key="DG_Spire")]},
    {"IdKey": "TDT_Landing3", "weightedRewards": [tower_reward(8, 6, 20), tower_reward(6, 7, 2), tower_reward(6, 10),
                                                   tower_reward(2, 13, 1)]},
    {"IdKey": "TDT_Bonus", "weightedRewards": [tower_reward(5, 5, 10), tower_reward(5, 4), tower_reward(2, 6, 5)]},
]
TOWER_TABLE_IDS = {t["IdKey"] for t in tower_drop_tables}
tower_landings = [
    {"TilesetId": "TS_Tower", "Reward1DropTable": f"TDT_Landing{n}", "Reward2DropTable": "TDT_Bonus",
     "Reward3DropTable": f"TDT_Landing{min(n + 1, 3)}"}
    for n in (1, 2, 3)
]
tower_treasures = [
    {"KeyId": idk, "DisplayIndex": i, "TreasureType": kind, "Restriction": restriction, "RestrictionIdKey": dungeon,
     "DisplayNameKey": term("TWR", idk), "IconName": f"Treasure {idk[4:]}",
     "rewards": [{"RewardType": 3, "Threshold": 1, "IdKey": "", "Quantity": 10},
                 {"RewardType": 1, "Threshold": 3, "IdKey": "", "Quantity": 5}]}
    for i, (idk, kind, restriction, dungeon) in enumerate([
        ("TRS_GildedChalice", 0, 8, ""), ("TRS_StarMap", 0, 8, ""), ("TRS_CrownOfAsh", 1, 3, "DG_Spire"),
    ])
]
TREASURE_IDS = {t["KeyId"] for t in tower_treasures}

# ---------------------------------------------------------------- messages


def message(idk, category, sub, trigger, title, text, button, link_screen=0, remove=None, exclusions=None, autos=None):
    return {"IdKey": idk, "Version": 1, "Priority": 0, "MessageType": 1 if category == 2 else 0,
            "Category": category, "SubCategory": sub, "Trigger": trigger, "TriggerId": "",
            "DisplayRestriction": {"RestrictionType": 0, "ReferenceId": "", "DelaySeconds": 0},
            "RemoveCriteria": remove or [], "MessageFrequency": 0, "FrequencyAmount": 0.0,
            "triggerExclusions": exclusions or [],
            "DeepLink": {"ScreenId": "", "SubScreenId": "", "SubscreenEnum": link_screen, "SubSection": 0,
                         "OverlayId": "", "ItemId": "", "ScreenModalName": "", "ModalName": ""},
            "MessageExpiration": 0, "TitleKey": term("MSG", title), "MessageKey": term("MSG", text),
            "ButtonTextKey": term("MSG", button), "ButtonColor": 2, "autoActionTriggers": autos or []}


vrc_messages = [
    message("TutorialLearnMoves", 2, 16, 11, "MSG_TutMovesTitle", "MSG_TutMovesText", "MSG_BtnShowMe", 12),
    message("TutorialEquipGear", 2, 16, 11, "MSG_TutGearTitle", "MSG_TutGearText", "MSG_BtnShowMe", 5),
    message("TutorialEnchantGear", 2, 16, 11, "MSG_TutEnchantTitle", "MSG_TutEnchantText", "MSG_BtnShowMe", 4),
    message("DungeonKeyReward", 1, 3, 5, "MSG_KeyTitle", "MSG_KeyText", "MSG_BtnCollect"),
    message("HuntAvailable", 0, 0, 0, "MSG_HuntTitle", "MSG_HuntText", "MSG_BtnView",
            remove=[{"RemoveType": 4, "RemoveId": ""}]),
    message("DailyRollReady", 0, 1, 0, "MSG_RollTitle", "MSG_RollText", "MSG_BtnRoll",
            exclusions=[{"ExclusionType": 5, "ExclusionId": "600"}]),
    message("LevelUp", 0, 9, 2, "MSG_LevelTitle", "MSG_LevelText", "MSG_BtnView", 11),
    message("WelcomeStory", 0, 2, 0, "MSG_WelcomeTitle", "MSG_WelcomeText", "MSG_BtnOk",
            remove=[{"RemoveType": 7, "RemoveId": "86400"}], autos=[{"TriggerType": 1, "TriggerQuantity": 0}]),
]

# ------------------------------------------------------------------ dungeons

dungeonalities = [
    {"IdKey": idk, "DisplayNameKey": term("DGN", idk), "NeededClassId": cls, "NeededRaceId": race,
     "IfHasEffect": has, "HasAmount": has_amount, "IfNotHasEffect": nothas, "NotHasAmount": not_amount,
     "CollectibleBonus": bonus}
    for idk, cls, race, has, has_amount, nothas, not_amount, bonus in [
        ("DY_ShieldBearer", "Warrior", "", 2, 0.15, 0, 0.0, {"CollectibleId": "", "MinQuantity": 0, "FlatBonus": 0, "FlatBonusAmount": 0.0}),
        ("DY_HumanGuide", "", "Human", 3, 1.0, 4, 1.25, {"CollectibleId": "", "MinQuantity": 0, "FlatBonus": 0, "FlatBonusAmount": 0.0}),
        ("DY_RatBane", "Ranger", "", 1, 0.1, 5, 0.05, {"CollectibleId": "COL_RatTail", "MinQuantity": 5, "FlatBonus": 1, "FlatBonusAmount": 0.1}),
        ("DY_HolyGround", "Mage", "", 6, 0.05, 0, 0.0, {"CollectibleId": "COL_LichDust", "MinQuantity": 1, "FlatBonus": 1, "FlatBonusAmount": 0.2}),
    ]
]
DUNGEONALITY_IDS = {d["IdKey"] for d in dungeonalities}


def row(kind, weight, quantity, **own):
    return dict({"rewardItemType": kind, "weightRating": weight, "quantity": quantity}, **own)


DUNGEONS = [
    # id, name, tier, tileset, categories, rooms, boss, traits, next dungeon
    ("DG_Cellar", "Cellar", 1, "TS_Cellar", ["NC_Vermin", "NC_Goblins"], 5, "BOSS_RatKing", ("DY_RatBane", ""), "DG_Catacombs"),
    ("DG_Catacombs", "Catacombs", 2, "TS_Catacombs", ["NC_Undead", "NC_Vermin"], 7, "BOSS_Lich", ("DY_ShieldBearer", "DY_HolyGround"), "DG_Spire"),
    ("DG_Spire", "Spire", 3, "TS_Spire", ["NC_Demons", "NC_Undead"], 9, "BOSS_Dragon", ("DY_HumanGuide", "DY_ShieldBearer"), ""),
]
dungeons, dungeon_simple_info, reward_tables = {}, [], {}
for number, (idk, name, tier, tileset, cats, rooms, boss, traits, next_id) in enumerate(DUNGEONS, 1):
    reward3 = row(9, 0, 1, IdKey=next_id) if next_id else row(17, 0, 1, TreasureId="TRS_CrownOfAsh")
    dungeons[idk] = {
        "IdKey": idk,
        "KeyRequired": {"DungeonId": idk, "DisplayNameKey": term("DGN", f"DGN_{name}Key"),
                        "AssetBundleName": "keys", "IconName": f"Key {name}"},
        "DisplayNameKey": term("DGN", f"DGN_{name}"), "Category": 3, "DungeonBaseDataIdKey": "DBD_Standard",
        "TilesetId": tileset, "IconPath": f"Dungeon {name}", "DungeonNumber": number, "TierNumber": tier,
        "NpcCategoryIdKeys": cats, "RoomCount": rooms, "EliteInterval": 3, "EliteIntervalRange": 1,
        "BossIdKey": boss, "RoomDropInterval": 2, "Dungeonality1Id": traits[0], "Dungeonality2Id": traits[1],
        "Reward1": {"RewardType": 0, "Item": row(13, 0, 500 * tier, Currency=0, Amount=0), "DungeonDropTableId": ""},
        "Reward2": {"RewardType": 1, "Item": {}, "DungeonDropTableId": f"DRT_{name}"},
        "Reward3": {"RewardType": 0, "Item": reward3, "DungeonDropTableId": ""},
    }
    dungeon_simple_info.append({"DungeonIdKey": idk, "nKey": term("DGN", f"DGN_{name}"), "ts": tileset,
                                "ic": f"Dungeon {name}", "rm": rooms, "tn": tier, "dly1": traits[0],
                                "dly2": traits[1], "cat": 3})
    # Weights total 20, the authoring check of a table.
    reward_tables[f"DRT_{name}"] = {"KeyId": f"DRT_{name}", "rewardTypes": [
        row(0, 4, 1, Slot=7, UseRarity=False, Rarity=0, IdKey=""),
        row(4, 2, 1, UseRarity=True, Rarity=min(tier + 1, 5), Slot=0),
        row(1, 3, 1, Stat=0),
        row(6, 1, 5 * tier, Stat=DAM, Amount=0),
        row(12, 3, 0, Currency=1, Amount=0),
        row(14, 2, 5 * tier, Currency=2, Amount=0),
        row(8, 2, 1),
        # The renown row's own fields are weight and quantity; its fixed kind
        # is stored in front so a reader can tell it from a gear row.
        row(22, 1, 10 * tier) if tier == 3 else
        row(7, 1, 1, CollectibleId="COL_RatTail" if tier == 1 else "COL_GhoulFang"),
        row(11, 1, 1, rewardTypes=[row(15, 3, 10, Currency=5, Amount=0), row(16, 1, 1, Currency=6, Amount=0),
                                   row(18, 1, 1)]),
        row(2, 1, 1),
    ]}

dungeon_base_data = {"DBD_Standard": {
    "IdKey": "DBD_Standard", "NpcDataIdKey": "NPC_Dungeon", "NpcBossDataIdKey": "NPC_DungeonBoss",
    "RandomDropIdKey": "DT_DungeonMinion", "EliteDropIdKey": "DT_DungeonElite", "BaseRoomIndexModifier": 1.05,
    "RoomNames": [term("DGN", f"DGN_Room{r}") for r in ["Hall", "Cistern", "Armory", "Shrine", "Vault", "Pit", "Library"]],
    "EliteChestChance": 0.1, "MinionChestChance": 0.3}}
dungeon_bosses = {
    idk: dict(npc(idk, name), BossCategoryId=cat, BossCategory={}, TierNumber=tier, PartyMoveId=pm)
    for idk, name, cat, tier, pm in [("BOSS_RatKing", "RatKing", "NC_Vermin", 1, ""),
                                      ("BOSS_Lich", "Lich", "NC_Undead", 2, "PM_BossRegen"),
                                      ("BOSS_Dragon", "Dragon", "NC_Demons", 3, "PM_BossSmash")]
}
dungeon_chains = [{"idKey": "CH_Descent", "displayNameKey": term("DGN", "DGN_ChainDescent"),
                   "dungeonIds": [d[0] for d in DUNGEONS]}]
dungeon_sets = [{"idKey": "SET_Relics", "displayNameKey": term("DGN", "DGN_SetRelics"),
                 "dungeonIds": ["DG_Catacombs", "DG_Spire"]}]

# --------------------------------------------------------------- ads, goals

ad_perm_benefits = [
    {"IdKey": idk, "MinAdWatches": watches, "RewardType": kind, "Quantity": qty, "RewardId": rid,
     "DisplayNameKey": term("ADS", idk), "DescKey": term("ADS", f"{idk}Desc")}
    for idk, watches, kind, qty, rid in [("AP_Everlerium25", 2, 7, 25, ""), ("AP_CellarKey", 3, 4, 1, "DG_Cellar"),
                                         ("AP_Element10", 5, 5, 10, ""), ("AP_RoyalChest", 10, 16, 2, ""),
                                         ("AP_Renown20", 15, 11, 20, ""), ("AP_PPBonus", 25, 10, 0.05, ""),
                                         ("AP_LoadoutSlot", 35, 15, 1, ""), ("AP_GameSpeed", 50, 14, 0.1, ""),
                                         ("AP_WYWAExtension", 75, 13, 1800, ""), ("AP_BankRoll", 100, 12, 1, "")]
]


def thresholds(prefix, steps):
    return [{"IdKey": f"{prefix}_T{i}", "MinAmount": amount, "Reward": {"RewardType": kind, "Amount": reward, "BoostType": boost},
             "Collected": False} for i, (amount, kind, reward, boost) in enumerate(steps, 1)]


daily_achievements = [
    {"IdKey": idk, "Index": i, "Category": cat, "DisplayNameKey": term("ACH", idk), "DescKey": term("ACH", f"{idk}Desc"),
     "Thresholds": thresholds(idk, [(n, 1, 5, 0), (n * 3, 1, 15, 0)])}
    for i, (idk, cat, n) in enumerate([("DA_Kills", 1, 50), ("DA_DungeonRuns", 3, 2), ("DA_Enchants", 6, 3), ("DA_Chests", 8, 5)])
]
achievements = [
    {"IdKey": idk, "DisplayNameKey": term("ACH", idk), "Category": cat, "Index": i, "IsDerived": derived,
     "Thresholds": thresholds(idk, [(n, 1, 10, 0), (n * 10, 2, 5, 0), (n * 100, 3, 0.05, boost)])}
    for i, (idk, cat, derived, n, boost) in enumerate([
        ("AC_Slayer", 1, False, 100, 1), ("AC_Wealthy", 3, False, 10000, 5), ("AC_Delver", 10, True, 5, 2),
        ("AC_Collector", 6, True, 5, 4), ("AC_Climber", 14, True, 2, 6),
    ])
]
history_metrics = [
    {"IdKey": idk, "Category": cat, "IsDerived": derived, "DisplayNameKey": term("HST", idk), "Index": i, "Display": True}
    for i, (idk, cat, derived) in enumerate([
        ("HM_EnemiesKilled", 1, False), ("HM_XPAccrued", 2, False), ("HM_GoldEarned", 3, False),
        ("HM_QuestTier", 4, True), ("HM_HuntsComplete", 5, True), ("HM_CollectiblesFound", 6, True),
        ("HM_DungeonRuns", 10, True), ("HM_TowerRuns", 13, False), ("HM_HighestLanding", 14, True),
        ("HM_PotionUsed", 18, False),
    ])
]
character_boosts = [
    {"IdKey": f"BST_{name}", "Index": i, "Amount": amount, "BaseCost": 1, "Inflation": 1, "MaxLevel": max_level,
     "DisplayNameKey": term("BST", f"BST_{name}"), "DescKey": term("BST", f"BST_{name}Desc"), "BoostType": kind}
    for i, (name, kind, amount, max_level) in enumerate([
        ("Attack", 1, 0.05, 0), ("Defense", 2, 0.05, 0), ("PrestigePoints", 3, 0.1, 20), ("XPDrops", 4, 0.05, 0),
        ("GoldDrops", 5, 0.05, 0), ("GameSpeed", 6, 0.02, 10), ("Damage", 7, 0.05, 0), ("PotionsEffect", 12, 0.1, 10),
    ], 1)
]

# ----------------------------------------------------------------- configs

RARITIES = [COMMON, UNCOMMON, RARE, EPIC, LEGENDARY, INCONCEIVABLE]
drop_config = {
    "EnchantWeights": {"DropTypeRatings": [
        {"TableType": 0, "enchantRatings": []},
        {"TableType": 1, "enchantRatings": [{"EnchantStat": STR, "Quantity": 5}, {"EnchantStat": CON, "Quantity": 5}, {"EnchantStat": HP, "Quantity": 2}]},
        {"TableType": 2, "enchantRatings": [{"EnchantStat": DEX, "Quantity": 5}, {"EnchantStat": LCK, "Quantity": 5}, {"EnchantStat": DAM, "Quantity": 2}]},
        {"TableType": 3, "enchantRatings": [{"EnchantStat": INT, "Quantity": 5}, {"EnchantStat": REG, "Quantity": 5}, {"EnchantStat": HP, "Quantity": 1}]},
    ]},
    "DropWeights": {"ratingQuantities": [{"Rating": r, "Quantity": q} for r, q in [(1, 1), (2, 2), (5, 5), (10, 10), (20, 20), (5000, 5000)]]},
    "EnchantProbability": {"enchantProbabilityLevels": [
        {"Level": lvl, "BaseWeight": 100 if lvl == 1 else max(1, 60 - 6 * lvl), "WeightFactor": 0.02 * (11 - lvl),
         "HPAmount": 10 * lvl, "DAMAmount": 5 * lvl, "StatAmount": lvl} for lvl in range(1, 11)]},
    "GearRarity": {"rarityStatModifiers": [{"Rarity": r, "Modifier": m} for r, m in zip(RARITIES, [1.0, 1.2, 1.5, 2.0, 2.6, 3.5])]},
    "DropRarity": {"baseWeights": [{"Rarity": r, "Weight": w} for r, w in zip(RARITIES, [600, 250, 100, 40, 10, 0])],
                   "rarityWeightFactors": [{"Rarity": r, "Factor": f} for r, f in zip(RARITIES, [0.0, 0.02, 0.03, 0.04, 0.05, 0.0])]},
    "BaseLuckFactor": 1.0, "RewardHistoryItemMax": 50, "GoldMinFactor": 20.0, "GoldMaxFactor": 40.0,
    "XPFactor": 15.0, "RylChstItemNum": 5,
}
combat_config = {"PowerRatingFactor": 1.0, "BaseRegenFactor": 0.5, "MoveIndexPowerFactor": 0.1,
                 "PartyAFLevelFactor": 0.01, "PartyAFMemberFactor": 0.05,
                 "LuckDamageFactor": {"factorRanges": [{"LuckMin": 0, "DamMin": 90, "DamMax": 110},
                                                       {"LuckMin": 20, "DamMin": 95, "DamMax": 120},
                                                       {"LuckMin": 50, "DamMin": 100, "DamMax": 140}]}}
forge_config = {"UpgradeRequiredCount": 5}
version_config = {
    "QuestCombatConfig": {"QuestDifficultyMod": 1.05, "QuestLineDifficultyMod": 1.2, "EliteChestChance": 0.08, "NormalChestChance": 0.25},
    "PrestigeConfig": {"XPFactor": 1.6, "Base": 1000.0, "InitialGoldEarned": 0, "BaseAttackFactor": 1.0,
                       "BaseDefenseFactor": 1.0, "GoldEarnedOnPrestige": 0, "PP2XCost": 25, "PPGoldFactorMin": 1,
                       "PPFactorGold": 10000, "PPFactorRenown": 50},
    "CurrencyConfig": {"XpPerElement": 100, "GoldPerElement": 1000},
    "DailyRollConfig": {"DailyRollIntervalSeconds": 14400, "DefaultSlotCount": 3, "DefaultStoredRewards": 20},
    "MovesConfig": {"MovePaceFactor": 1.0},
    "PartyConfig": {"BaseSecsPerKill": 3.0, "BaseGoldPerKill": 5, "BaseMaxCharacters": 5},
    "WywaConfig": {"SlowedProgressFactor": 0.5, "SecondsAwayStartSlowedProgress": 600,
                   "MinSecondsAwayAwardDrop": 3600, "BaseMaxSecsAwayPossible": 28800},
    "DropConfig": drop_config,
    "SellForGoldConfig": {"priceModifiers": [{"Rarity": r, "Modifier": m} for r, m in zip(RARITIES, [1.0, 1.5, 2.5, 4.0, 7.0, 12.0])],
                          "EnchantPriceFactor": 2.0},
    "ResourcesConfig": {"DefaultMaxMana": 70, "DefaultMaxStamina": 70, "ReallocateCost": 100, "InitialMana": 55, "InitialStamina": 55},
    "PowerRatingConfig": {"GearFactorModifier": 1.0, "GearRarityModifiers": [{"Rarity": r, "Modifier": m} for r, m in zip(RARITIES, [1.0, 1.25, 1.6, 2.0, 2.5, 3.2])],
                          "EnchantFactorModifier": 0.5, "GoldFactorModifier": 0.001, "MoveFactorModifier": 2.0},
    "RenownConfig": {"RenownEarningTable": [{"EarningType": t, "Amount": a} for t, a in enumerate([25, 10, 15, 20, 10, 2, 1, 5, 10])]},
    "TowerConfig": {"RenownRequired": 100, "CompletedHuntsRequired": 1, "TowerCompleteNumber": 100, "TributeFactor": 2.0,
                    "TributeRewardGoldStart": 5000.0, "EnemyStartTier": 3, "FloorEnemyTierFactor": 0.5, "EncountersPerFloor": 3,
                    "EncounterQualities": [MINION, MINION, ELITE], "FloorsPerLanding": 5, "EliteChestChance": 0.1,
                    "EliteChestDropId": "DT_TowerElite", "MinionChestDropId": "DT_TowerMinion", "MinionChestChance": 0.3,
                    "HealingFountainChance": 0.1, "NpcBaseDataId": "NPC_Tower", "NpcBossDataId": "NPC_TowerBoss"},
    "SpecialsConfig": {"MoveLevelsPerSpecialLevel": 10, "EveSparksPerLevel": 5, "EveSparksPerBolt": 10,
                       "EveBoltsPerGearUpgrade": 3, "BonusModPerGearUpgrade": 0.1},
    "GearLevelingConfig": {"LevelMaxIncreasePerTier": 10, "StatConfigs": [
        {"Stat": s, "StartingCurrent": start, "AmtPerLevel": per_level, "AmtPerTier": per_tier}
        for s, start, per_level, per_tier in [(STR, 1, 1, 2), (INT, 1, 1, 2), (REG, 1, 1, 1), (CON, 1, 1, 2),
                                              (DEX, 1, 1, 2), (LCK, 1, 1, 1), (HP, 10, 5, 20), (DAM, 2, 1, 3)]]},
    "InventoryConfig": {"BaseInventoryMax": 30, "BaseEnchantsMax": 40},
    "HuntConfig": {"MaxHunts": 5},
    "EventConfig": {"PreEventQuerySecs": 3600, "PostEventQuerySecs": 3600, "FreeKeysPerEvent": 3,
                    "FreeKeyInterval": 14400, "PreEndMessageSec": 86400},
    "TapGaugeConfig": {"MaxDAMBoost": 0.5, "MaxSpeedBoost": 1.0, "IncrementPerTap": 0.05, "DepreciationRate": 0.1, "DeprecateDelay": 2.0},
}

# -------------------------------------------------------- records by id

category_tables = {"LeagueTables": {"WywaLeague1": drop_table("WywaLeague1", 0, 40, 30, 20, 10)}}


def enhanced_item(kind, weight, quantity, category=0, ref="", requirements=None):
    return {"ItemType": kind, "Category": category, "CatReferenceId": ref,
            "itemRequirements": [{"RequirementType": t, "RequirementId": i} for t, i in (requirements or [])],
            "Weight": weight, "Quantity": quantity}


enhanced_tables = {
    "RoyalDrop": {"IdKey": "RoyalDrop", "DropTier": 0, "DropQuantity": 5, "tableItems": [
        enhanced_item(0, 20, 0), enhanced_item(1, 15, 0), enhanced_item(2, 10, 10), enhanced_item(3, 5, 10),
        enhanced_item(5, 25, 1, requirements=[(4, str(RARE))]), enhanced_item(6, 15, 1), enhanced_item(7, 5, 1),
        enhanced_item(5, 5, 1, 3, "TRS_GildedChalice")]},
    "GachaDrop": {"IdKey": "GachaDrop", "DropTier": 0, "DropQuantity": 3, "tableItems": [
        enhanced_item(7, 30, 1, 1, "ECS_Harvest"), enhanced_item(5, 10, 1, 2, "GS_Harvest"),
        enhanced_item(0, 20, 0), enhanced_item(4, 5, 1), enhanced_item(8, 10, 5),
        enhanced_item(5, 25, 1, requirements=[(1, ""), (6, str(EPIC))])]},
}
def event_set(set_id, event_id, name_key, items):
    """One timed event's collectible set; each threshold has an id of its own."""
    return {
        "IdKey": set_id, "DisplayNameKey": term("EVT", name_key),
        "rewards": [col_reward(2, 0, 100, f"{set_id}_done")],
        "Items": {idk: {"keyId": idk, "displayNameKey": term("EVT", idk), "iconName": icon,
                        "DropWeight": weight, "SortOrder": i, "RestrictionIdKey": event_id,
                        "rewards": [col_reward(2, 3, 5, f"{idk}_3"), col_reward(3, 10, 10, f"{idk}_10")]}
                  for i, (idk, icon, weight) in enumerate(items)},
    }


event_collectible_sets = {
    "ECS_Midwinter": event_set("ECS_Midwinter", "EV_Midwinter", "EVT_SetMidwinter",
                               [("EVC_FrostGem", "Gem Green", 10), ("EVC_StarSeal", "Collectible CrownSeal", 5),
                                ("EVC_DreamShard", "Collectible DreamStone", 1)]),
    "ECS_Harvest": event_set("ECS_Harvest", "EV_Harvest", "EVT_SetHarvest",
                             [("EVC_Pumpkin", "Event Pumpkin", 10), ("EVC_Scarecrow", "Event Scarecrow", 5),
                              ("EVC_GoldenSheaf", "Event GoldenSheaf", 1)]),
    "ECS_Spring": event_set("ECS_Spring", "EV_Spring", "EVT_SetSpring",
                            [("EVC_Feather", "Collectible Feather", 10), ("EVC_Rock", "Collectible Rock", 5),
                             ("EVC_LuckyCoin", "Collectible GildedCoin", 1)]),
}


def roll_table(idk, tier, streak, rock, gear, rarity, enchant, xp, col, needed, element, eve, bolt, sfa):
    return {"IdKey": idk, "TierNumber": tier, "MinStreak": streak, "DropWeightRock": rock, "DropWeightGear": gear,
            "DropGearRarity": rarity, "ChooseGearInLoadout": tier >= 2, "DropWeightEnchant": enchant,
            "DropEnchantAmount": 2 * tier, "DropWeightXP": xp, "DropXPAmount": 500 * tier,
            "DropWeightCollectible": col, "DropWeightNeededCollectible": needed, "DropCollectibleAmount": tier,
            "DropWeightElement": element, "DropElementAmount": 5 * tier, "DropWeightEverlerium": eve,
            "DropEverleriumAmount": 5 * tier, "DropWeightEveBolt": bolt, "DropEveAmount": tier,
            "DropWeightSFAGear": sfa, "DropSFAAmount": 2}


# Each table's ten weights make the twenty faces of the die.
roll_tables = {t["IdKey"]: t for t in [
    roll_table("DR_Tier1", 1, 0, 6, 3, UNCOMMON, 3, 4, 2, 0, 2, 0, 0, 0),
    roll_table("DR_Tier2", 2, 3, 4, 3, RARE, 3, 3, 1, 2, 2, 1, 0, 1),
    roll_table("DR_Tier3", 3, 7, 2, 3, EPIC, 3, 3, 1, 2, 2, 2, 1, 1),
]}
drop_levels = [
    {"MinTotalRolls": 0, "Tables": [{"StreakThreshold": 0, "DropTableId": "DR_Tier1"}, {"StreakThreshold": 3, "DropTableId": "DR_Tier2"}]},
    {"MinTotalRolls": 30, "Tables": [{"StreakThreshold": 0, "DropTableId": "DR_Tier2"}, {"StreakThreshold": 7, "DropTableId": "DR_Tier3"}]},
]

# ------------------------------------------------------------------ output

# (folder, version field, file, content, is config)
SETS = [
    ("Conf/v", "VersionConfig", "VersionConfig.json", version_config, True),
    ("Conf/d", "DropConfig", "DropConfig.json", drop_config, True),
    ("Conf/c", "CombatComfig", "CombatConfig.json", combat_config, True),
    ("Conf/f", "ForgeConfig", "ForgeConfig.json", forge_config, True),
    ("Character/spc", "SpecialPowers", "Specials.json", special_powers, False),
    ("Character/rcs", "Races", "Races.json", races, False),
    ("Character/cls", "CharacterClasses", "CharacterClasses.json", character_classes, False),
    ("Character/mov", "ClassMoves", "Moves.json", class_moves, False),
    ("Character/hr", "HeroClasses", "HeroClasses.json", hero_classes, False),
    ("Character/hm", "HeroMoves", "HeroMoves.json", hero_moves, False),
    ("Gear/SlotGear", "SlotGear", "sltgr.json", slotted_gear, False),
    ("Quest/brn", "QuestBranches", "QuestBranches.json", quest_branches, False),
    ("NPC/bsd", "NPCBaseData", "bsd.json", npc_base_datas, False),
    ("Rewards/dt", "DropTables", "dt.json", drop_tables, False),
    ("Quest/adrp", "QuestingAuthoredDrops", "AuthoredDrops.json", questing_authored_drops, False),
    ("Dungeons/pmov", "PartyMoves", "PartyMoves.json", party_moves, False),
    ("NPC/cats", "NPCCategories", "cts.json", npc_categories, False),
    ("Potions/bse", "Potions", "Potions.json", potions, False),
    ("Upgrades/upg", "Upgrades", "Upgrades.json", upgrades, False),
    ("Hunt/mls", "HuntMilestones", "Milestones.json", milestones, False),
    ("Hunt/cls", "HuntCollectibles", "Collectibles.json", collectibles, False),
    ("Hunt/mvcls", "MotivationCollectibles", "MotivationCollectibles.json", motivation_collectibles, False),
    ("Hunt/clst", "HuntCollectibleSets", "CollectibleSets.json", collectible_sets, False),
    ("Hunt/hnt", "Hunts", "ht.json", hunts, False),
    ("RewardMls/mls", "RewardMilestones", "RewardMilestones.json", reward_milestones, False),
    ("Tpwer/Tribute/tts", "TributeTables", "TributeTables.json", tribute_tables, False),
    ("Tpwer/TowerLandings/tls", "TowerLandings", "TowerLandings.json", tower_landings, False),
    ("Tpwer/TpwerDropTables/tdt", "TowerDropTables", "TowerDropTables.json", tower_drop_tables, False),
    ("Tpwer/Treasure/tsr", "TowerTreasure", "Treasure.json", tower_treasures, False),
    ("Msgs/m", "VrcMessages", "Msg.json", vrc_messages, False),
    ("Dungeons/ities", "Dungeonalities", "Dungeonalities.json", dungeonalities, False),
    ("Ads/p", "AdPermBenefit", "Perm.json", ad_perm_benefits, False),
    ("Combat/ts", "Tilesets", "tls.json", tilesets, False),
    ("TmpData/ds", "Dungeons", "Vrcs.json", dungeon_simple_info, False),
    ("Dungeon/chs", "DungeonChains", "Chns.json", dungeon_chains, False),
    ("Dungeon/sts", "DungeonSets", "Sts.json", dungeon_sets, False),
    ("Ach/d", "DailyAchievements", "dach.json", daily_achievements, False),
    ("Ach/a", "Achievements", "ach.json", achievements, False),
    ("Hst/m", "HistoryMetrics", "mtr.json", history_metrics, False),
    ("Bst/c", "CharacterBoosts", "bst.json", character_boosts, False),
]

VERSION_FIELDS = [
    "MinimumBuildNumber", "VersionConfig", "DropConfig", "CombatComfig", "ForgeConfig", "CharacterClasses",
    "HeroClasses", "HeroMoves", "Races", "ClassMoves", "SlotGear", "Potions", "Upgrades", "Dungeonalities",
    "Dungeons", "DungeonBaseData", "DungeonBosses", "DungeonRewardDropTables", "NPCCategories", "QuestBranches",
    "QuestingAuthoredDrops", "NPCBaseData", "DropTables", "LeagueDropTables", "IAPProducts", "AdProducts",
    "HuntMilestones", "HuntCollectibles", "MotivationCollectibles", "HuntCollectibleSets", "Hunts",
    "DailyRollDropLevels", "DailyRollDropTables", "DailyRollConfig", "QMNotificationTemplates", "RewardMilestones",
    "PartyMoves", "Tilesets", "SpecialPowers", "TowerDropTables", "TowerLandings", "TributeTables", "TowerTreasure",
    "AdPermBenefit", "VrcMessages", "DungeonChains", "DungeonSets", "DailyAchievements", "Achievements",
    "HistoryMetrics", "CharacterBoosts",
]
data_versions = {field: (0 if field == "MinimumBuildNumber" else SET_VERSION) for field in VERSION_FIELDS}


# Enum names, the keys of the config nodes' children in the cloud.
STAT_NAMES = {1: "Str", 2: "Int", 3: "Reg", 4: "Con", 5: "Dex", 6: "Lck", 7: "HP", 8: "Dam"}
TABLE_TYPE_NAMES = {0: "General", 1: "StrAndCon", 2: "DexEtc", 3: "IntEtc"}
RATING_NAMES = {1: "Base", 2: "TwiceBase", 5: "Common", 10: "VeryCommon", 20: "HighlyLikely", 5000: "DebugExtremelyLikely"}
RARITY_NAMES = {0: "Common", 1: "Uncommon", 2: "Rare", 3: "Epic", 4: "Legendary", 5: "Inconceivable"}


def keyed(records, key):
    return {r[key]: r for r in records}


def cloud_drop_config(config):
    node = {k: config[k] for k in ["BaseLuckFactor", "RewardHistoryItemMax", "GoldMinFactor", "GoldMaxFactor",
                                   "XPFactor", "RylChstItemNum"]}
    node["EnchantWeights"] = {
        TABLE_TYPE_NAMES[r["TableType"]]: {STAT_NAMES[e["EnchantStat"]]: e["Quantity"] for e in r["enchantRatings"]}
        for r in config["EnchantWeights"]["DropTypeRatings"] if r["enchantRatings"]}
    node["DropWeights"] = {RATING_NAMES[r["Rating"]]: r["Quantity"] for r in config["DropWeights"]["ratingQuantities"]}
    node["EnchantProbability"] = {f"Level{r['Level']}": r for r in config["EnchantProbability"]["enchantProbabilityLevels"]}
    node["GearRarity"] = {RARITY_NAMES[r["Rarity"]]: r for r in config["GearRarity"]["rarityStatModifiers"]}
    node["RarityProbability"] = {
        "BaseWeights": {RARITY_NAMES[r["Rarity"]]: r for r in config["DropRarity"]["baseWeights"]},
        "RarityWeightFactors": {RARITY_NAMES[r["Rarity"]]: r for r in config["DropRarity"]["rarityWeightFactors"]}}
    return node


def cloud_sets():
    """The forty sets as the cloud holds them: lists keyed by record id."""
    def moves_by_class(moves):
        by_class = {}
        for m in moves:
            by_class.setdefault(m["AssociatedClassId"], {})[m["KeyId"]] = m
        return by_class

    return {
        "Config": {"VersionConfig": version_config, "ForgeConfig": forge_config,
                   "DropConfig": cloud_drop_config(drop_config),
                   "CombatConfig": dict({k: v for k, v in combat_config.items() if k != "LuckDamageFactor"},
                                        LuckDamageFactor={"FactorRanges": combat_config["LuckDamageFactor"]["factorRanges"]})},
        "Character": {"SpecialPowers": keyed(special_powers, "IdKey"), "Races": keyed(races, "KeyId"),
                      "CharacterClasses": keyed(character_classes, "KeyId"), "HeroClasses": keyed(hero_classes, "KeyId"),
                      "ClassMoves": moves_by_class(class_moves), "HeroClassMoves": moves_by_class(hero_moves)},
        "Gear": {"SlotGear": {SLOTS[g["Slot"]]: keyed(g["items"], "IdKey") for g in slotted_gear}},
        "Questing": {"QuestBranches": keyed(quest_branches, "IdKey"),
                     "AuthoredDrops": {f"Q{a['QuestNumber']}_QL{a['QuestLineNumber']}_QLT{a['QuestLineTierNumber']}": a
                                       for a in questing_authored_drops}},
        "Npc": {"NpcBaseData": keyed(npc_base_datas, "IdKey"), "NpcCategories": keyed(npc_categories, "IdKey")},
        "Potions": {"BasePotions": keyed(potions, "IdKey")},
        "Upgrades": {"BaseUpgrades": keyed(upgrades, "IdKey")},
        "TheHunt": {"Milestones": keyed(milestones, "KeyId"), "Collectibles": keyed(collectibles, "keyId"),
                    "MotivationCollectibles": keyed(motivation_collectibles, "keyId"),
                    "CollectibleSets": keyed(collectible_sets, "KeyId"), "Hunts": keyed(hunts, "KeyId")},
        "RewardMilestones": {"Milestones": keyed(reward_milestones, "KeyId")},
        "Tpwer": {"TpwerDropTables": keyed(tower_drop_tables, "IdKey"),
                  "Tribute": {"TributeTables": keyed(tribute_tables, "IdKey")},
                  "TowerLandings": {"Landings": tower_landings},
                  "TowerTreasureSet": keyed(tower_treasures, "KeyId")},
        "Achievements": {"Dailies": keyed(daily_achievements, "IdKey"), "Global": keyed(achievements, "IdKey")},
        "History": {"Metrics": keyed(history_metrics, "IdKey")},
        "Boosts": {"Character": keyed(character_boosts, "IdKey")},
        "Rewards": {"DropTables": keyed(drop_tables, "IdKey"), "Ads": {"AdRewards": keyed(ad_perm_benefits, "IdKey")}},
        "Dungeon": {"PartyMoves": keyed(party_moves, "IdKey"), "Dungeonalities": keyed(dungeonalities, "IdKey"),
                    "DungeonChains": keyed(dungeon_chains, "idKey"), "DungeonSets": keyed(dungeon_sets, "idKey")},
    }


def merged(base, extra):
    """base with extra laid over it, node by node; keys only in base stay."""
    out = dict(base)
    for key, value in extra.items():
        if isinstance(value, dict) and isinstance(out.get(key), dict):
            out[key] = merged(out[key], value)
        else:
            out[key] = value
    return out


def update_seed(name, extra):
    path = os.path.join(ROOT, "assets", "cloud-seed", name)
    seed = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as existing:
            seed = json.load(existing)
    write(path, merged(seed, extra))


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        json.dump(value, out, indent=1, ensure_ascii=False)
        out.write("\n")


def main():
    for folder, field, name, content, is_config in SETS:
        assert field in data_versions, field
        path = os.path.join(ROOT, "assets", "v", DATA_VERSION, folder, str(data_versions[field]), name)
        write(path, content if is_config else {"Items": content})

    by_id = {
        "DataVersions": data_versions,
        "Dungeon": {"Dungeons": dungeons, "DungeonBaseData": dungeon_base_data, "DungeonBosses": dungeon_bosses,
                    "DungeonRewardTables": reward_tables},
        "Combat": {"Tilesets": keyed(tilesets, "IdKey")},
        "Rewards": dict({"EnhancedTables": enhanced_tables}, **category_tables),
        "Events": {"ColSets": event_collectible_sets},
        "DailyRoll": {"DropLevels": drop_levels, "DropTables": roll_tables},
    }
    update_seed("CoreData.json", {DATA_VERSION: merged(cloud_sets(), by_id)})
    update_seed("TmpData.json", {DATA_VERSION: {"Dungeon": {"TMP_VRCs": keyed(dungeon_simple_info, "DungeonIdKey")}}})
    update_seed("Messaging.json", {"VrcMessages2": keyed(vrc_messages, "IdKey")})

if __name__ == "__main__":
    main()
