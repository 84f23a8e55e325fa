"""The roads, each on each setting that runs it (settings.py), on the real
launcher under Wine: a test a road, named by the Wine, the build, the
setting and the road (test_road[wine10-32-gnome-GnomeAbsent]). Its message
on failure is the road's first fault."""

import pytest


def test_road(screen, case, chosen):
    record = screen.run_road(case.road.name, chosen)
    if record["outcome"] == "not-on-this-build":
        pytest.skip(f"not on this build: {record['fault']}")


def test_report_addresses_differ(suite, build):
    """Two different failures give up at two different places in the
    flow: one offset in the launcher's image for both would be an address
    taken inside the raise itself. Held wherever two or more roads that
    showed a report ran."""
    reports = suite.reports
    roads = {road for road, _, _ in reports}
    if len(roads) < 2:
        pytest.skip(f"{len(roads)} road with a report ran: two are needed to compare")
    for road, setting, report in reports:
        for other_road, other_setting, other in reports:
            if report["message"] != other["message"] and report["offset"] == other["offset"]:
                pytest.fail(f'"{report["message"]}" ({road} on {setting}) and "{other["message"]}" '
                            f'({other_road} on {other_setting}) both at offset '
                            f'{report["offset"]:X} in the launcher\'s image', pytrace=False)
    print(f"{len(reports)} reports of {len(roads)} roads, "
          f"{len({report['message'] for _, _, report in reports})} failures, each at its own "
          f"offset: " + ", ".join(sorted({f'{r["offset"]:X}' for _, _, r in reports})))
