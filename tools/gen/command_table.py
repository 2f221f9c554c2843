import sys
from common import write_if_changed
write_if_changed(sys.argv[2], '#include "engine/command_table.h"\nnamespace z7 {\nconst CommandAttributes kCommandAttributeTable[kCommandRecords + 1] = {};\n}\n')
