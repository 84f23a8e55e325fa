"""The roads, each on each setting that runs it (settings.py), on the real
launcher under Wine: a test a road, named by the Wine, the build, the
setting and the road (test_road[wine10-32-gnome-GnomeAbsent]). Its message
on failure is the road's first fault, and the folder that keeps what it
saw."""

import pytest


def test_road(screen, case, road_folder):
    if screen.bare_run is not None:
        screen.judge_bare_road(case.road.name, road_folder)
    else:
        screen.run_desktop_road(case.road.name, road_folder)


def test_report_addresses_differ(screen):
    """Two different failures give up at two different places in the
    flow: one offset in the launcher's image for both would be an address
    taken inside the raise itself. Held over every report of the setting's
    one driver run."""
    run = screen.bare_run
    screen.judge_run(run)
    reports = [(road, report) for road, record in run.roads.items()
               for report in record.get("reports", [])]
    messages = {report["message"] for _, report in reports}
    if len(messages) < 2:
        pytest.skip(f"the roads that ran showed {len(messages)} kind of failure: two are "
                    f"needed to compare")
    for road, report in reports:
        for other_road, other in reports:
            if report["message"] != other["message"] and report["offset"] == other["offset"]:
                pytest.fail(f'"{report["message"]}" ({road}) and "{other["message"]}" '
                            f'({other_road}) both at offset {report["offset"]:X} in the '
                            f"launcher's image", pytrace=False)
    print(f"{len(reports)} reports of {len({road for road, _ in reports})} roads, "
          f"{len(messages)} failures, each at its own offset: "
          + ", ".join(sorted({f'{r["offset"]:X}' for _, r in reports})))
