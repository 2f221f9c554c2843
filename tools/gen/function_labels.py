import sys
from common import write_if_changed
write_if_changed(sys.argv[2], '// placeholder\n')
