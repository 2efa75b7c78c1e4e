#!/bin/sh
# The library's objects, as a shared object that holds every one of them that its calls reach,
# refer to none of the standard streams: what a caller's process writes there is its own.
#   standard_streams_check.sh NM SHARED_OBJECT
set -eu
nm="$1"
object="$2"
undefined=$("$nm" -D --undefined-only "$object")
if [ -z "$undefined" ]; then
  echo "no undefined symbols in $object: not a shared object of the library?" >&2
  exit 1
fi
found=$(printf '%s\n' "$undefined" | grep -E ' (stdout|stderr|stdin|_ZSt4cout|_ZSt4cerr|_ZSt4clog)(@|$)' || true)
if [ -n "$found" ]; then
  echo "the library refers to the standard streams:" >&2
  printf '%s\n' "$found" >&2
  exit 1
fi
