# Sourced by screen.sh: the bare form of a screen. A bare X server, nothing
# else on it: Wine's windows unmanaged (nothing would manage them), the
# driver answers each box itself, every road runs in one driver, and
# nothing is read once Wine has ended.
form_managed=N
form_roads_per_driver=all

form_start() { form_wine_screen=$size; }
form_stop() { return 0; }
form_before_driver() { form_options=(--setting "$setting"); }
form_after_driver() { return 0; }
form_road_check() { return 0; }
