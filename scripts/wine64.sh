#!/bin/sh
# Wine's 64-bit loader, started so that a program's start cannot lose the
# page Wine maps its shared user data on.
#
# Wine 8's loader is linked at a fixed address (0x7d000000), 48 MB under
# that page (0x7ffe0000). Newer kernels put a 64-bit program's heap
# anywhere in the 1 GB above the program (seen here: 0x7d08c000 to
# 0xbcea3000 over 403 starts). About once in a few thousand starts the
# heap lands on the page, and Wine ends the program before it runs:
# "failed to map the shared user data: c0000018". The program's parent
# sees this as a start that failed with error 1359.
#
# Such a loader therefore runs with the kernel's address randomisation
# off, which keeps the heap just after the loader. Every Wine program
# started from it inherits this. A position-independent loader (Wine
# 10's) runs as it is.
loader=/usr/lib/wine/wine64
# An ELF file's type is the byte at offset 16: 2 means a fixed-address
# executable, 3 a position-independent one. Where the system refuses to
# change a process's personality (a container's default seccomp filter
# does), the loader runs as it is rather than not at all.
if [ "$(od -An -tu1 -j16 -N1 "$loader" | tr -d ' ')" = 2 ] && setarch -R true 2>/dev/null; then
  exec setarch -R "$loader" "$@"
fi
exec "$loader" "$@"
