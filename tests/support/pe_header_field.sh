# Sourced by the shell tests. pe_header_field FILE OFFSET: two bytes of a PE
# image's headers, OFFSET bytes after "PE\0\0" (4: the machine; 92: the
# subsystem), in hexadecimal.
pe_header_field() {
  od -An -tx2 -j$(($(od -An -tu4 -j60 -N4 "$1") + $2)) -N2 "$1" | tr -d ' '
}
