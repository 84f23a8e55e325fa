"""How long each thing a test does may take, and each test's time limit
worked out from them, so that every bound inside a test ends before the
test's own limit and its message, not the runner's, says what did not end.
The waits of the fixtures (a desktop's start, the prefix) are bounded where
they wait; the runner's limit covers the test alone (pytest.ini)."""

# The driver's own time for each road (its --road-seconds): every wait of
# its own on the road ends within it.
DRIVER_ROAD_SECONDS = 90
# What the driver may take around a road beyond its own clock: laying out
# its folder, reading the relay trace and holding the calls to their rules,
# writing its record.
DRIVER_AROUND_A_ROAD_SECONDS = 30
# From the driver's start to its screen record: Wine starting it, its
# readings of the screen.
DRIVER_SCREEN_SECONDS = 60
# From its last record to its end.
DRIVER_END_SECONDS = 30

# A short X client (xprop, xdotool, xclip, wl-paste) and each bounded run
# of the player's.
X_CLIENT_SECONDS = 5
# The player at the desktop, to stop once the driver has ended.
PLAYER_STOP_SECONDS = 10
# Wine, to end by itself once its last program (the driver) is gone, which
# takes 1 or 2 s; and what wine-env.sh takes beyond that to say what was
# still running and end it.
WINE_END_SECONDS = 30
WINE_END_SAYING_SECONDS = 20
# Judging records already read, printing them, keeping what was seen.
JUDGING_SECONDS = 30


def driver_seconds(roads):
    """The longest one driver run over that many roads may take."""
    return (DRIVER_SCREEN_SECONDS + roads * (DRIVER_ROAD_SECONDS + DRIVER_AROUND_A_ROAD_SECONDS)
            + DRIVER_END_SECONDS)


def desktop_road_seconds(clipboard_sides):
    """A desktop road's test: the free area read before and after, the
    player's start and stop, the driver on the one road, Wine's end, the
    clipboards read once Wine has ended."""
    # xprop before and after the road, and xdotool as the player starts.
    return (3 * X_CLIENT_SECONDS + driver_seconds(1) + PLAYER_STOP_SECONDS
            + WINE_END_SECONDS + WINE_END_SAYING_SECONDS + clipboard_sides * X_CLIENT_SECONDS
            + JUDGING_SECONDS)


def bare_road_seconds():
    """A bare road's test: its setting's one driver run has already ended
    (in the screen's set-up), so the test only judges its record."""
    return JUDGING_SECONDS
