#!/usr/bin/env bash
# The example Bash target: a real bash runs it, with the launcher's arguments.
echo "hello from $0 (bash $BASH_VERSION)"
for arg in "$@"; do echo "  argument: [$arg]"; done
echo "  RUNFILES_MANIFEST_FILE=$RUNFILES_MANIFEST_FILE"
exit 3
