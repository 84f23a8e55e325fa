"""Settings side by side, on pytest-xdist's workers: how many run at once,
and how the tests are dealt out. Each setting's tests stay together, in
the run's order and on one worker, so that its screen, its desktop and a
bare screen's one driver run start once, whatever order the tests came
in; the settings with the most tests are dealt out first, so that the
longest is not left to the end.

E2E_WORKERS says how many settings run at once; without it, half the
cores this process may use (its CPU affinity, so taskset is honoured),
at least one: a setting keeps more than one core busy (Wine's own
processes starting with each driver, a desktop drawn without a GPU,
32-bit Wine under qemu), and past that the machine's short waits (an X
client's 5 s) run out before the work does. Never more than the run has
settings. E2E_WORKERS=1 runs no workers at all: one setting after
another in this process."""

import os

VARIABLE = "E2E_WORKERS"


def wanted():
    """How many settings at once E2E_WORKERS asks for, or half the cores
    this process may use; raises ValueError naming a value that is no
    count."""
    said = os.environ.get(VARIABLE, "")
    if said == "":
        return default()
    if not said.isdigit() or int(said) < 1:
        raise ValueError(f"{VARIABLE}={said}: the number of settings to run at once, 1 or more")
    return int(said)


def default():
    """Half the cores this process may use, at least one."""
    return max(1, len(os.sched_getaffinity(0)) // 2)


def together(items, setting_of, largest_first):
    """The items with each setting's together, where its first one was;
    with largest_first, the settings with the most items first. Items of
    no setting stay each where it was. Stable: the same items in the same
    order give the same order on every worker, as xdist requires."""
    groups = {}
    for position, item in enumerate(items):
        setting = setting_of(item)
        groups.setdefault(setting.name if setting else position, []).append(item)
    order = list(groups.values())
    if largest_first:
        order.sort(key=len, reverse=True)
    return [item for group in order for item in group]


def setting_of_nodeid(nodeid, setting_of_id):
    """The name of the setting a test runs on, from the id in its node
    id's brackets (setting_of_id maps each id to its setting's name); None
    for a test of no setting."""
    return setting_of_id.get(nodeid.partition("[")[2][:-1])


def scheduler(config, log, setting_of_id):
    """xdist's scheduler by scope, the scope of a test its setting's name,
    so that xdist hands a worker a whole setting at a time; a test of no
    setting is a scope of its own. The ids are left as they are."""
    from xdist.scheduler import LoadScopeScheduling

    class BySetting(LoadScopeScheduling):
        def _split_scope(self, nodeid):
            return setting_of_nodeid(nodeid, setting_of_id) or nodeid

    return BySetting(config, log)
