#!/bin/sh
# Wine 8's 64-bit loader, started with the kernel's address randomisation
# off, so that a program's start cannot lose the page Wine maps its shared
# user data on; wine-env.sh makes this WINE64 where the loader needs it.
#
# Wine 8's loader is linked at a fixed address (0x7d000000), 48 MB under
# that page (0x7ffe0000). Newer kernels put a 64-bit program's heap
# anywhere in the 1 GB above the program (seen here: 0x7d08c000 to
# 0xbcea3000 over 403 starts). About once in a few thousand starts the
# heap lands on the page, and Wine ends the program before it runs:
# "failed to map the shared user data: c0000018". The program's parent
# sees this as a start that failed with error 1359.
#
# Without randomisation the heap starts just after the loader. Every Wine
# program started from this one inherits that.
exec setarch -R /usr/lib/wine/wine64 "$@"
