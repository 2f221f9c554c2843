"""The command groups by what they are, for the page generators: the "group <number> <family>"
lines of data/commands.txt, which also give the engine its kGroup constants (command_table.py).
Each set holds the group column texts of data/commands.txt."""

from command_table import read_group_families
from common import DATA

FAMILIES = read_group_families(DATA / "commands.txt")


def groups_of(*families):
    """The group column texts of data/commands.txt for the groups of these families."""
    return {str(group) for family in families for group in FAMILIES[family]}


# Groups of commands that share one meaning, by family.
FAMILY_MEANINGS = {
    "option-bits": "ビット設定",
    "numbering": "番号設定",
    "function-code": "ボタン機能",
    "extension-key": "内線キー",
    "network-address": "IPアドレス",
    "network-port": "ポート番号",
    "status-display": "状態表示",
    "status-record": "状態表示",
}
GROUP_MEANINGS = {group: meaning for family, meaning in FAMILY_MEANINGS.items()
                  for group in groups_of(family)}
OPTION_BIT_GROUPS = groups_of("option-bits")
# Show-only groups: their fields are shown read-only (posting one back runs a show).
SHOW_ONLY_GROUPS = groups_of("status-display", "status-record")
NETWORK_ADDRESS_GROUPS = groups_of("network-address")
PORT_GROUPS = groups_of("network-port")
SMALL_VALUE_GROUPS = groups_of("small-values")
