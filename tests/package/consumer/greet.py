import sys

print("greetings from python:", " ".join("[%s]" % arg for arg in sys.argv[1:]))
sys.exit(4)
