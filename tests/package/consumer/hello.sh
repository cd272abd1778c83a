#!/usr/bin/env bash
echo "hello from bash:$(printf ' [%s]' "$@")"
exit 3
