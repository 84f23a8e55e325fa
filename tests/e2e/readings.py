"""The setting held to the driver's screen readings: its readings record
(records.h) against the setting's definition (settings.py). The driver
reports; the setting is judged here, once, for every road."""


# The module Wine loads in each program for each graphics driver.
GRAPHICS_DRIVERS = {"x11": "winex11.drv", "wayland": "winewayland.drv"}


def scaled(width, dpi):
    """width x 96 / dpi, rounded as Windows' MulDiv rounds."""
    return (width * 96 * 2 + dpi) // (2 * dpi)


def checks(setting, readings):
    """Each check of the screen readings, in order, as (name, fault or None)."""
    physical, unaware, dpi = readings["size"], readings["unaware_width"], readings["dpi"]
    width = int(physical.split("x")[0])
    yield "CodePage936", None if readings["code_page"] == 936 else (
        f"Wine's ANSI code page is {readings['code_page']}, not 936: Wine needs LANG=zh_CN.UTF-8, "
        f"with no LC_ALL or LC_CTYPE over it, and the locale generated")
    yield "ScreenAsTheSettingGives", None if physical == setting.size_for_wine() else (
        f"the screen is {physical}, not {setting.size_for_wine()}")
    yield "DpiAsTheSettingGives", None if dpi == setting.dpi else (
        f"the screen is at {dpi} dpi, not {setting.dpi}")
    if unaware != scaled(width, dpi):
        yield "ScreenScaledAsTheDpiSays", (
            f"a program without DPI awareness reads {unaware} wide, not {scaled(width, dpi)} "
            f"({width} x 96 / {dpi})")
    elif dpi != 96 and unaware == width:
        yield "ScreenScaledAsTheDpiSays", f"the screen is not scaled at {dpi} dpi"
    else:
        yield "ScreenScaledAsTheDpiSays", None
    yield "WorkAreaAsTheSettingGives", None if readings["work_area"] == setting.work_area else (
        f"Wine's work area is {readings['work_area']}, not {setting.work_area}")
    yield "MonitorsAsTheSettingGives", None if readings["monitors"] == setting.monitors() else (
        f"Wine gives a program {readings['monitors']} monitors, not {setting.monitors()}")
    driver = GRAPHICS_DRIVERS[setting.wine_graphics]
    yield "GraphicsDriverAsTheSettingGives", None if readings["graphics_driver"] == driver else (
        f"Wine's graphics driver is {readings['graphics_driver']}, not {driver}: a setting that "
        f"falls back to another driver shows nothing of its own")


def fault(setting, readings):
    """The first check the readings do not keep, said as "<check>: <why>";
    None when it keeps them all."""
    return next((f"{name}: {why}" for name, why in checks(setting, readings) if why), None)
