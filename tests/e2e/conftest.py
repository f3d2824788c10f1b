"""Fixtures of the end-to-end tests: each test gets its own X display with a
known picture, its own Wine prefix copied from the run's template, the Win32
helper, the program installed at C:\\kv528 and a watcher on its save folder.

Paths come from the environment (run.sh sets them):
  KV528_RELEASE_DIR     build/mingw/release (kv528.exe, PHook.dll)
  KV528_WINTOOL         build/mingw/tests/e2e/helpers/wintool.exe
  E2E_TEMPLATE_PREFIX   a prefix made by make-template.sh (made here when unset)
  E2E_WORK              where the tests' displays and prefixes live
"""

import os
import re
import shutil
import subprocess
import tempfile

import pytest

from harness.captures import FolderWatcher
from harness.program import EXE, Program
from harness.wineprefix import Prefix
from harness.wintool import WinTool
from harness.xserver import Display

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_SCREEN = (1024, 768)


def _setting(name, default):
    return os.path.abspath(os.environ.get(name) or default)


RELEASE_DIR = _setting("KV528_RELEASE_DIR", os.path.join(ROOT, "build", "mingw", "release"))
WINTOOL = _setting("KV528_WINTOOL", os.path.join(ROOT, "build", "mingw", "tests", "e2e", "helpers", "wintool.exe"))


LONG_RUN = os.environ.get("KV528_LONG") == "1"


def pytest_configure(config):
    config.addinivalue_line("markers", "screen(width, height, depth=24): size and colour depth of the test's X screen (default 1024x768x24)")
    config.addinivalue_line("markers", "long: ten minutes and more, run only with KV528_LONG=1")


# No skips. A test that cannot run here (nothing to mount with, a file not
# built) would otherwise vanish from a green run; the one skip allowed is
# that of a long test left out because KV528_LONG=1 was not asked for.

_modules_skipped = []


def pytest_collection_modifyitems(config, items):
    if LONG_RUN:
        return
    for item in items:
        if item.get_closest_marker("long"):
            item.add_marker(pytest.mark.skip(reason="ten minutes long: set KV528_LONG=1 to run it"))


def _skip_reason(report):
    if isinstance(report.longrepr, tuple):
        return report.longrepr[2]
    return str(report.longrepr)


def _skip_allowed(item):
    return not LONG_RUN and item.get_closest_marker("long") is not None


@pytest.hookimpl(tryfirst=True, hookwrapper=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    if report.skipped and not hasattr(report, "wasxfail") and not _skip_allowed(item):
        report.outcome = "failed"
        report.longrepr = f"a skip, and the e2e tests allow none: {_skip_reason(report)}"
    setattr(item, "report_" + report.when, report)


def pytest_collectreport(report):
    # A whole module skipped while it was collected has no test to fail: the session fails instead.
    if report.skipped:
        _modules_skipped.append(f"{report.nodeid}: {_skip_reason(report)}")


def pytest_terminal_summary(terminalreporter):
    for line in _modules_skipped:
        terminalreporter.write_line(f"FAILED: skipped while collected, and the e2e tests allow no skip: {line}",
                                    red=True)


def pytest_sessionfinish(session):
    if _modules_skipped and session.exitstatus == pytest.ExitCode.OK:
        session.exitstatus = pytest.ExitCode.TESTS_FAILED


@pytest.fixture(scope="session")
def work_root():
    root = os.environ.get("E2E_WORK")
    if root:
        os.makedirs(root, exist_ok=True)
        yield root
    else:
        root = tempfile.mkdtemp(prefix="kv528-e2e-")
        yield root
        shutil.rmtree(root, ignore_errors=True)


@pytest.fixture(scope="session")
def template_prefix(work_root):
    given = os.environ.get("E2E_TEMPLATE_PREFIX")
    if given:
        return given
    out = subprocess.run([os.path.join(HERE, "make-template.sh"), os.path.join(work_root, "template")],
                         check=True, stdout=subprocess.PIPE, timeout=300)
    return out.stdout.decode().strip().splitlines()[-1]


def compiled_locale(work_root, name):
    """Environment for a system in the locale `name` (UTF-8), made in the run's folder."""
    root = os.path.join(work_root, "locales")
    if not os.path.isdir(os.path.join(root, f"{name}.UTF-8")):
        os.makedirs(root, exist_ok=True)
        made = subprocess.run(["localedef", "-i", name, "-f", "UTF-8", os.path.join(root, f"{name}.UTF-8")],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if made.returncode != 0:
            pytest.skip(f"localedef {name}.UTF-8 failed: {made.stdout.decode(errors='replace')}")
    return {"LOCPATH": root, "LANG": f"{name}.UTF-8", "LC_ALL": f"{name}.UTF-8"}


@pytest.fixture(scope="session")
def chinese_locale(work_root):
    """A Chinese (PRC) system: code page 936, Chinese display language."""
    return compiled_locale(work_root, "zh_CN")


@pytest.fixture(scope="session")
def us_english_locale(work_root):
    """A US English system: code page 1252, English display language."""
    return compiled_locale(work_root, "en_US")


@pytest.fixture
def test_dir(work_root, request):
    """A folder for this test alone; kept when the test fails, for a look afterwards."""
    name = re.sub(r"[^A-Za-z0-9_.-]+", "_", request.node.name)[:80]
    path = tempfile.mkdtemp(prefix=name + "-", dir=work_root)
    yield path
    failed = any(getattr(request.node, "report_" + when, None) is not None
                 and getattr(request.node, "report_" + when).failed for when in ("setup", "call"))
    if failed:
        print(f"\n[e2e] kept {path} for the failed test {request.node.name}")
    else:
        shutil.rmtree(path, ignore_errors=True)


@pytest.fixture
def display(request, test_dir):
    """An Xvfb screen of the size given by the `screen` marker, showing the known picture."""
    marker = request.node.get_closest_marker("screen")
    width, height = marker.args if marker else DEFAULT_SCREEN
    depth = marker.kwargs.get("depth", 24) if marker else 24
    screen = Display(test_dir, width, height, depth).start()
    try:
        screen.show_known_picture()
        yield screen
    finally:
        screen.stop()


@pytest.fixture
def prefix(template_prefix, test_dir, display):
    wine = Prefix(test_dir, template_prefix, display).start_server()
    try:
        yield wine
    finally:
        wine.stop_server()


@pytest.fixture
def wintool(prefix):
    if not os.path.isfile(WINTOOL):
        pytest.fail(f"the Win32 helper is missing: {WINTOOL} (build the mingw preset, or set KV528_WINTOOL)")
    return WinTool(prefix, WINTOOL)


@pytest.fixture
def kv528(prefix, display, wintool):
    """The program, installed at C:\\kv528 in the test's prefix; the test starts it."""
    exe = os.path.join(RELEASE_DIR, EXE)
    if not os.path.isfile(exe):
        pytest.fail(f"kv528.exe is not built yet: {exe} is missing "
                    "(cmake --preset mingw && cmake --build --preset mingw --target release)")
    program = Program(prefix, display, wintool, RELEASE_DIR).install()
    try:
        yield program
    finally:
        program.stop()


@pytest.fixture
def save_folder(prefix):
    """The default save folder, Desktop\\kv528, watched for capture files."""
    watcher = FolderWatcher(os.path.join(prefix.desktop, "kv528")).start()
    try:
        yield watcher
    finally:
        watcher.stop()


def pytest_report_header(config):
    exe = os.path.join(RELEASE_DIR, EXE)
    state = "present" if os.path.isfile(exe) else "MISSING: the kv528 tests will fail"
    return [f"kv528.exe: {exe} ({state})", f"wintool.exe: {WINTOOL}"]
