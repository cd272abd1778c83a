# The example Python target: a real python3 runs it from its runfiles tree.
import os
import sys

print("greetings from", sys.argv[0], "(python %d.%d)" % sys.version_info[:2])
for arg in sys.argv[1:]:
    print("  argument: [%s]" % arg)
print("  RUNFILES_DIR=" + os.environ.get("RUNFILES_DIR", ""))
sys.exit(4)
