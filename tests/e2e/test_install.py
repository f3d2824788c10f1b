"""The downloads in a fresh prefix: the setup program run silently and with its
pages, the installed program started from its shortcut and from its folder, a
folder choice and an update over an earlier version, setup into folders that hold
other files and the move of an install to another folder, the uninstaller, and the
portable zip unpacked into a folder."""

import configparser
import hashlib
import io
import os
import subprocess

import pytest
from PIL import Image

from harness import peicons
from harness.drive import (CHOOSE_BUTTON, START_BUTTON, OpenDialog, click_on_panel, start_capture, start_program,
                           wait_bar)
from harness.installation import (EARLIER_UNINSTALLER, RECORD, SHIPPED, UNINSTALL_KEY, UNINSTALLER, Installation,
                                  find_download, unpack_zip)
from harness.program import EXE, Program
from harness.waiting import poll
from harness.wineprefix import windows_path
from harness.winprocesses import command_lines, runs_program, wait_none_running

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RELEASE_DIR = os.path.abspath(os.environ.get("KV528_RELEASE_DIR")
                              or os.path.join(ROOT, "build", "mingw", "release"))
DOWNLOADS_DIR = os.path.abspath(os.environ.get("KV528_DOWNLOADS_DIR")
                                or os.path.join(os.path.dirname(RELEASE_DIR), "downloads"))
ICON = os.path.join(ROOT, "assets", "kv528.ico")
SETTINGS = "Config.ini"
CHOSEN_SETTINGS = b"[setting]\r\nFileSavePath=C:\\shots\\\r\n"
# What setup puts into the install folder.
INSTALLED = set(SHIPPED) | {UNINSTALLER, RECORD}


def download(pattern):
    path = find_download(DOWNLOADS_DIR, pattern)
    if path is None:
        pytest.skip(f"no {pattern} in {DOWNLOADS_DIR} (cmake --build --preset mingw --target downloads)")
    return path


@pytest.fixture
def setup_program():
    return download("kv528-*-setup.exe")


@pytest.fixture
def installation(prefix, wintool, setup_program):
    return Installation(prefix, wintool, setup_program)


@pytest.fixture
def version(wintool):
    """The version the build gave the program: every download must carry the same one."""
    record = wintool.version(windows_path(os.path.join(RELEASE_DIR, EXE)))
    assert record["present"]
    return record["product_version"]


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def digest(data):
    return hashlib.sha256(data).hexdigest()


def shipped_bytes():
    return {name: file_bytes(os.path.join(RELEASE_DIR, name)) for name in SHIPPED}


def installed_bytes(installation, folder):
    return {name: file_bytes(installation.unix(f"{folder}\\{name}")) for name in SHIPPED}


def first_capture(program, display, save_folder):
    """Starts the program from its folder, presses start and waits for the first capture file."""
    start_capture(program, display)
    return poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]


def close(program):
    """Ends the program as the taskbar would, and waits until it is gone."""
    program.request_close()
    wait_none_running(program.prefix, runs_program(EXE), "kv528.exe ended")


def test_silent_setup_installs_for_the_user_with_shortcuts_registration_icon_and_version(installation, prefix,
                                                                                        setup_program, version):
    assert installation.run_setup("/S") == 0

    folder = installation.default_folder
    assert folder == installation.local_appdata + "\\Programs\\kv528"
    assert installation.listing(folder) == INSTALLED
    assert installed_bytes(installation, folder) == shipped_bytes()

    program = f"{folder}\\{EXE}"
    for link in (installation.start_menu_shortcut, installation.desktop_shortcut):
        assert installation.shortcut(link) == {"target": program, "working_dir": folder, "arguments": "",
                                               "icon": program, "icon_index": 0}, link

    registration = installation.registration()
    assert registration is not None, f"{UNINSTALL_KEY} is missing"
    size_kb = sum(os.path.getsize(installation.unix(f"{folder}\\{name}"))
                  for name in INSTALLED) // 1024
    assert abs(registration.pop("EstimatedSize") - size_kb) <= 5
    assert registration == {
        "DisplayName": "kv528",
        "DisplayVersion": version,
        # The list shows the publisher by name; the website is its link.
        "Publisher": "The kv528 developers",
        "URLInfoAbout": "http://kv528.example",
        "DisplayIcon": program,
        "InstallLocation": folder,
        "UninstallString": f'"{folder}\\{UNINSTALLER}"',
        "QuietUninstallString": f'"{folder}\\{UNINSTALLER}" /S',
        "NoModify": 1,
        "NoRepair": 1,
    }

    # The setup program and the uninstaller it wrote: the program's icon and the version record.
    icon = peicons.ico_images(ICON)
    for path in (setup_program, installation.unix(f"{folder}\\{UNINSTALLER}")):
        images = peicons.pe_icon_images(path)
        assert images and all(image in images for image in icon), f"{path} does not carry kv528.ico"
    for path in (windows_path(setup_program), f"{folder}\\{UNINSTALLER}"):
        record = installation.wintool.version(path)
        assert record["present"], path
        assert (record["file_version"], record["product_version"]) == (version, version), path
        assert record["strings"]["ProductName"] == "kv528"
        assert record["strings"]["ProductVersion"] == version
    assert os.path.basename(setup_program) == f"kv528-{version}-setup.exe"


def test_program_started_from_the_start_menu_shortcut_captures(installation, prefix, display, wintool, save_folder):
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    program = Program(prefix, display, wintool, RELEASE_DIR, folder=folder)

    display.pointer_to(display.width - 2, display.height - 2)
    prefix.wine("start", installation.start_menu_shortcut)
    panel = program.wait_main_window()
    running = [argv[0] for argv in command_lines(prefix) if runs_program(EXE)(argv)]
    assert running == [f"{folder}\\{EXE}"]

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(program, display, shown=False)
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]
    assert name.startswith("kv528_") and os.path.getsize(save_folder.path(name)) > 0
    # The watermark it draws is the sample installed beside it, cached in the system folder.
    assert file_bytes(os.path.join(prefix.system32, "games_kv.dll")) == file_bytes(
        installation.unix(f"{folder}\\kv528.dll"))
    close(program)


def test_chosen_install_folder_gets_config_ini_and_an_update_there_keeps_it(installation, prefix, display, wintool,
                                                                           version):
    folder = "C:\\Tools\\kv528"
    assert installation.run_setup("/S", f"/D={folder}") == 0
    assert installation.listing(folder) == INSTALLED
    assert installation.listing(installation.default_folder) is None
    assert installation.registration()["InstallLocation"] == folder
    assert installation.shortcut(installation.start_menu_shortcut)["target"] == f"{folder}\\{EXE}"

    program = Program(prefix, display, wintool, RELEASE_DIR, folder=folder)
    panel = start_program(program)
    click_on_panel(display, panel, CHOOSE_BUTTON)
    dialog = OpenDialog(program, display)
    dialog.type_name("C:\\shots")
    dialog.confirm()
    settings = installation.unix(f"{folder}\\{SETTINGS}")
    poll(lambda: os.path.exists(settings), 5, 0.1, "Config.ini written")
    assert file_bytes(settings) == CHOSEN_SETTINGS
    program.request_close()
    assert program.wait_exit() == 0

    # An earlier version in its place: other program files and its version in the list.
    prefix.put_file(installation.unix(f"{folder}\\{EXE}"), b"MZ an earlier kv528.exe")
    prefix.reg_add(UNINSTALL_KEY, "DisplayVersion", "0.9.0.0")

    # Setup finds the earlier folder by itself.
    assert installation.run_setup("/S") == 0
    assert installed_bytes(installation, folder) == shipped_bytes()
    assert file_bytes(settings) == CHOSEN_SETTINGS
    assert installation.listing(folder) == INSTALLED | {SETTINGS}
    assert installation.listing(installation.default_folder) is None
    assert installation.registration()["DisplayVersion"] == version


def snapshot(unix_folder):
    """Every file under a folder with a digest of its bytes."""
    found = {}
    for directory, _, files in os.walk(unix_folder):
        for name in files:
            path = os.path.join(directory, name)
            found[os.path.relpath(path, unix_folder)] = digest(file_bytes(path))
    return found


@pytest.mark.parametrize("users_files", [False, True], ids=["nothing-of-the-user-inside", "settings-and-captures-inside"])
def test_silent_uninstall_removes_the_program_and_keeps_captures_settings_and_watermark_caches(
        installation, prefix, display, wintool, save_folder, users_files):
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    program = Program(prefix, display, wintool, RELEASE_DIR, folder=folder)
    capture = first_capture(program, display, save_folder)
    program.request_close()
    assert program.wait_exit() == 0

    # The watermark caches: the system folder's, made by the program, and a per-user one.
    system_cache = os.path.join(prefix.system32, "games_kv.dll")
    user_cache = installation.unix(installation.local_appdata + "\\kv528\\games_kv.dll")
    prefix.put_file(user_cache, file_bytes(system_cache))
    kept = {"desktop": snapshot(save_folder.folder), "system cache": digest(file_bytes(system_cache)),
            "user cache": digest(file_bytes(user_cache))}
    assert capture in kept["desktop"]
    inside = {}
    if users_files:
        # Settings, a capture, a chosen save folder with a capture, inside the install
        # folder, and the sample watermark replaced with a picture of the user's.
        inside = {SETTINGS: CHOSEN_SETTINGS, capture: file_bytes(save_folder.path(capture)),
                  os.path.join("shots", capture): file_bytes(save_folder.path(capture)), "kv528.dll": own_picture()}
        for name, data in inside.items():
            prefix.put_file(os.path.join(installation.unix(folder), name), data)

    assert installation.uninstall(folder) == 0

    assert installation.registration() is None
    assert installation.shortcut(installation.start_menu_shortcut) is None
    assert installation.shortcut(installation.desktop_shortcut) is None
    if users_files:
        assert snapshot(installation.unix(folder)) == {name: digest(data) for name, data in inside.items()}
    else:
        assert installation.listing(folder) is None
    assert snapshot(save_folder.folder) == kept["desktop"]
    assert digest(file_bytes(system_cache)) == kept["system cache"]
    assert digest(file_bytes(user_cache)) == kept["user cache"]


def test_portable_zip_unpacked_into_a_folder_captures(prefix, display, wintool, save_folder, version):
    zip_path = download("kv528-*-win64.zip")
    assert os.path.basename(zip_path) == f"kv528-{version}-win64.zip"
    setup_path = download("kv528-*-setup.exe")
    with open(os.path.join(DOWNLOADS_DIR, "SHA256SUMS"), encoding="ascii") as f:
        sums = f.read()
    assert sums == "".join(f"{digest(file_bytes(p))}  {os.path.basename(p)}\n"
                           for p in (setup_path, zip_path))

    # Unpacked where the user's other downloads are, it makes one folder and nothing beside it.
    downloads = "C:\\Downloads"
    others = {"game-patch.zip": b"another download"}
    put_files_at(prefix, downloads, others)
    assert unpack_zip(zip_path, prefix.unix_path(downloads)) == ["kv528/"] + sorted(f"kv528/{n}" for n in SHIPPED)
    assert sorted(os.listdir(prefix.unix_path(downloads))) == sorted([*others, "kv528"])
    folder = f"{downloads}\\kv528"
    program = Program(prefix, display, wintool, RELEASE_DIR, folder=folder)
    assert {name: file_bytes(os.path.join(program.unix_folder, name)) for name in SHIPPED} == shipped_bytes()

    first_capture(program, display, save_folder)
    assert program.running()
    program.stop()


def put_files_at(prefix, folder, files):
    for name, data in files.items():
        prefix.put_file(os.path.join(prefix.unix_path(folder), name), data)


def as_earlier_version(installation, folder):
    """An earlier version in the folder: another kv528.exe and its version in the list."""
    installation.prefix.put_file(installation.unix(f"{folder}\\{EXE}"), b"MZ an earlier kv528.exe")
    installation.prefix.reg_add(UNINSTALL_KEY, "DisplayVersion", "0.9.0.0")


def what_setup_touches(installation, folder):
    """The install folder's files, the registration and both shortcuts."""
    return {"folder": snapshot(installation.unix(folder)), "registration": installation.registration(),
            "start menu": installation.shortcut(installation.start_menu_shortcut),
            "desktop": installation.shortcut(installation.desktop_shortcut)}


def running_over_earlier_version(installation, prefix, display, wintool):
    """Installed, started from the install folder, then set to look like an earlier
    version so that an update would change the files and the list: the folder, the
    running program, and what setup touches."""
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    program = Program(prefix, display, wintool, RELEASE_DIR, folder=folder)
    start_program(program)
    as_earlier_version(installation, folder)
    return folder, program, what_setup_touches(installation, folder)


def test_setup_and_uninstall_change_nothing_while_the_program_runs(installation, prefix, display, wintool,
                                                                    version):
    folder, program, before = running_over_earlier_version(installation, prefix, display, wintool)

    assert installation.run_setup("/S") == 2
    assert what_setup_touches(installation, folder) == before
    # The uninstaller as a caller that waits for it sees it (_?=), and as the list of
    # installed programs starts it: it returns at once and its copy goes on alone.
    waited = prefix.wine(f"{folder}\\{UNINSTALLER}", "/S", f"_?={folder}", timeout=60, check=False)
    assert waited.returncode == 2
    assert what_setup_touches(installation, folder) == before
    installation.uninstall(folder)
    assert what_setup_touches(installation, folder) == before
    assert program.running() and program.main_window() is not None

    # Closed, the same update goes through.
    close(program)
    assert installation.run_setup("/S") == 0
    assert installed_bytes(installation, folder) == shipped_bytes()
    assert installation.registration()["DisplayVersion"] == version


RUNNING_TEXT = ("kv528 is running. Close it with its exit button (or its taskbar button's Close), "
                "then choose Retry.")
IDCANCEL, IDRETRY = 2, 4


def test_setup_with_its_pages_asks_to_close_the_running_program(installation, prefix, display, wintool,
                                                                  setup_program):
    folder, program, before = running_over_earlier_version(installation, prefix, display, wintool)
    name = os.path.basename(setup_program)

    def start_setup():
        """Setup started by the user; its question, once it shows."""
        setup = subprocess.Popen(["wine", setup_program], env=prefix.env(LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        boxes = poll(lambda: [w for w in wintool.windows(exe=name, visible=True) if w["class"] == "#32770"
                              and wintool.box(w["hwnd"])["texts"]] or None, 30, 0.2, "setup's question")
        return setup, boxes[0]["hwnd"]

    setup, box = start_setup()
    try:
        question = wintool.box(box)
        assert question["texts"] == [RUNNING_TEXT]
        assert sorted(b["text"].replace("&", "") for b in question["buttons"] if b["visible"]) == ["Cancel", "Retry"]
        assert wintool.click(box, IDCANCEL) == 0
        assert setup.wait(timeout=30) == 1
    finally:
        if setup.poll() is None:
            setup.kill()
            setup.wait()
    assert what_setup_touches(installation, folder) == before

    # Asked again, the user closes the program and chooses Retry: setup goes on to its pages.
    setup, box = start_setup()
    try:
        close(program)
        assert wintool.click(box, IDRETRY) == 0
        window = poll(lambda: [w for w in wintool.windows(exe=name, visible=True)
                               if w["title"].strip() == "kv528 Setup"] or None, 30, 0.2, "setup's window")[0]
        assert any(text.startswith(PAGES["English"][3]) for text in welcome_page(wintool, window))
    finally:
        setup.kill()
        setup.wait()


def own_picture():
    """A PNG picture of the user's own, to stand in for the sample watermark."""
    out = io.BytesIO()
    Image.new("RGBA", (40, 20), (200, 30, 30, 128)).save(out, "PNG")
    return out.getvalue()


def test_update_keeps_a_replaced_watermark_and_stops_at_a_file_it_cannot_replace(installation, prefix, version):
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    watermark = installation.unix(f"{folder}\\kv528.dll")
    picture = own_picture()
    prefix.put_file(watermark, picture)
    as_earlier_version(installation, folder)

    assert installation.run_setup("/S") == 0
    assert file_bytes(watermark) == picture
    shipped = shipped_bytes()
    assert {name: data for name, data in installed_bytes(installation, folder).items() if name != "kv528.dll"} == {
        name: data for name, data in shipped.items() if name != "kv528.dll"}
    assert installation.registration()["DisplayVersion"] == version

    # A missing watermark source is installed again.
    os.unlink(watermark)
    assert installation.run_setup("/S") == 0
    assert file_bytes(watermark) == shipped["kv528.dll"]

    # A file that cannot be replaced (a folder stands in its place): setup stops with
    # an error, and the list keeps the earlier version instead of claiming the new one.
    as_earlier_version(installation, folder)
    readme = installation.unix(f"{folder}\\README-windows.txt")
    os.unlink(readme)
    os.mkdir(readme)
    assert installation.run_setup("/S") != 0
    assert installation.registration()["DisplayVersion"] == "0.9.0.0"


@pytest.mark.parametrize("which", ["desktop", "start menu"])
def test_setup_and_uninstall_leave_a_shortcut_of_that_name_that_setup_did_not_make(installation, prefix, which):
    users_link, setups_link = (installation.desktop_shortcut, installation.start_menu_shortcut)[::(
        1 if which == "desktop" else -1)]
    users_own = b"the user's own kv528.lnk"
    prefix.put_file(installation.unix(users_link), users_own)

    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    assert file_bytes(installation.unix(users_link)) == users_own
    assert installation.shortcut(setups_link)["target"] == f"{folder}\\{EXE}"

    assert installation.uninstall(folder) == 0
    assert installation.registration() is None
    assert installation.shortcut(setups_link) is None
    assert file_bytes(installation.unix(users_link)) == users_own
    assert installation.listing(folder) is None


def put_files(installation, folder, files):
    put_files_at(installation.prefix, folder, files)


def digests(files):
    return {name: digest(data) for name, data in files.items()}


# Files of another program and of the user in a folder setup is pointed at.
OTHER_PROGRAM = {"Uninstall.exe": b"MZ another program's uninstaller", "README-windows.txt": b"another program's notes",
                 "report.doc": b"the user's report"}


@pytest.mark.parametrize("chosen, files", [
    ("documents", {**OTHER_PROGRAM, "kv528.dll": b"the user's own kv528.dll"}),
    ("videos", {}),
], ids=["documents-with-files", "empty-videos"])
def test_setup_into_a_folder_of_other_files_gets_a_kv528_folder_and_uninstall_leaves_the_rest(
        installation, prefix, chosen, files):
    parent = getattr(installation, chosen)
    put_files(installation, parent, files)
    before = snapshot(installation.unix(parent))

    assert installation.run_setup("/S", f"/D={parent}") == 0
    folder = f"{parent}\\kv528"
    assert snapshot(installation.unix(parent)) == {**before, **{
        os.path.join("kv528", name): digest(data) for name, data in shipped_bytes().items()}} | {
        os.path.join("kv528", name): digest(file_bytes(installation.unix(f"{folder}\\{name}")))
        for name in (UNINSTALLER, RECORD)}
    assert installation.registration()["InstallLocation"] == folder
    assert installation.shortcut(installation.start_menu_shortcut)["target"] == f"{folder}\\{EXE}"

    assert installation.uninstall(folder) == 0
    assert os.path.isdir(installation.unix(parent))
    assert snapshot(installation.unix(parent)) == before
    assert installation.listing(parent) == set(before)
    assert installation.registration() is None
    assert installation.shortcut(installation.start_menu_shortcut) is None
    assert installation.shortcut(installation.desktop_shortcut) is None


def test_setup_into_a_kv528_folder_of_the_users_keeps_their_files_and_the_folder(installation, prefix):
    """A folder named kv528 is the program's already (the portable program unpacked
    there, say): setup goes into it, and the uninstaller takes only what setup wrote."""
    folder = "C:\\portable\\kv528"
    users = {"kv528.dll": own_picture(), SETTINGS: CHOSEN_SETTINGS, "kv528_20240101120000.jpg": b"\xff\xd8 a capture"}
    put_files(installation, folder, {**users, "kv528.exe": b"MZ the portable kv528.exe"})

    assert installation.run_setup("/S", f"/D={folder}") == 0
    assert installation.listing(folder) == INSTALLED | set(users)
    assert {n: d for n, d in installed_bytes(installation, folder).items() if n != "kv528.dll"} == {
        n: d for n, d in shipped_bytes().items() if n != "kv528.dll"}

    assert installation.uninstall(folder) == 0
    assert snapshot(installation.unix(folder)) == digests(users)
    assert installation.registration() is None


def edit_record(installation, folder, edit):
    """Rewrites the install record as anyone who can write the install folder could."""
    path = installation.unix(f"{folder}\\{RECORD}")
    record = configparser.ConfigParser(interpolation=None)
    record.optionxform = str
    with open(path, encoding="utf-16") as f:
        record.read_file(f)
    edit(record)
    text = io.StringIO()
    record.write(text, space_around_delimiters=False)
    with open(path, "w", encoding="utf-16", newline="\r\n") as f:
        f.write(text.getvalue())


def test_uninstall_takes_from_an_edited_record_only_the_paths_setup_makes(installation, prefix):
    """Installed into a folder others can write, the record there names a document of the
    user's (its digest matching) and an empty folder of theirs: both stay."""
    shared = "C:\\Shared"
    others = {"notes.txt": b"another user's notes"}
    put_files(installation, shared, others)
    assert installation.run_setup("/S", f"/D={shared}") == 0
    folder = f"{shared}\\kv528"
    thesis, thesis_bytes = f"{installation.documents}\\thesis.docx", b"the user's thesis"
    project = f"{installation.documents}\\EmptyProject"
    prefix.put_file(installation.unix(thesis), thesis_bytes)
    os.makedirs(installation.unix(project))

    def name_the_users(record):
        record["Shortcuts"]["Desktop"] = f"{digest(thesis_bytes)} {thesis}"
        folders = [project, *record["Folders"].values(), project]
        record["Folders"] = {str(i): path for i, path in enumerate(folders)}
    edit_record(installation, folder, name_the_users)

    assert installation.uninstall(folder) == 0
    assert file_bytes(installation.unix(thesis)) == thesis_bytes
    assert os.path.isdir(installation.unix(project))
    # The program is gone all the same; the Desktop shortcut, no longer in the record, stays.
    assert installation.listing(folder) is None
    assert snapshot(installation.unix(shared)) == digests(others)
    assert installation.registration() is None
    assert installation.shortcut(installation.start_menu_shortcut) is None
    assert installation.shortcut(installation.desktop_shortcut) is not None


MOVED_TO = "C:\\Tools"


@pytest.mark.parametrize("earlier", ["recorded", "without-record"])
@pytest.mark.parametrize("users_files", [{}, {SETTINGS: CHOSEN_SETTINGS, "kv528.dll": own_picture()}],
                         ids=["nothing-of-the-user", "settings-and-own-watermark"])
def test_setup_into_another_folder_removes_the_earlier_install_and_keeps_the_users_files_there(
        installation, prefix, earlier, users_files):
    assert installation.run_setup("/S") == 0
    old = installation.default_folder
    if earlier == "without-record":
        installation.as_unrecorded_install(old)
    put_files(installation, old, users_files)

    assert installation.run_setup("/S", f"/D={MOVED_TO}") == 0
    folder = f"{MOVED_TO}\\kv528"
    if users_files:
        assert snapshot(installation.unix(old)) == digests(users_files)
    else:
        assert installation.listing(old) is None
    assert installation.listing(folder) == INSTALLED
    assert installed_bytes(installation, folder) == shipped_bytes()
    registration = installation.registration()
    assert (registration["InstallLocation"], registration["UninstallString"]) == (
        folder, f'"{folder}\\{UNINSTALLER}"')
    for link in (installation.start_menu_shortcut, installation.desktop_shortcut):
        assert installation.shortcut(link)["target"] == f"{folder}\\{EXE}", link

    assert installation.uninstall(folder) == 0
    assert installation.listing(MOVED_TO) is None
    assert installation.registration() is None
    assert installation.shortcut(installation.start_menu_shortcut) is None
    assert installation.shortcut(installation.desktop_shortcut) is None
    if users_files:
        assert snapshot(installation.unix(old)) == digests(users_files)


@pytest.mark.parametrize("users_files", [{}, {SETTINGS: CHOSEN_SETTINGS, "kv528.dll": own_picture()}],
                         ids=["sample-watermark", "settings-and-own-watermark"])
def test_update_over_an_install_without_a_record_then_uninstall(installation, prefix, version, users_files):
    """An install by the setup of before the record: Uninstall.exe, the entry, no record."""
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    installation.as_unrecorded_install(folder)
    as_earlier_version(installation, folder)
    put_files(installation, folder, users_files)

    assert installation.run_setup("/S") == 0
    # The earlier uninstaller is gone: it would take the user's kv528.dll and the new entry.
    assert installation.listing(folder) == INSTALLED | set(users_files)
    shipped = {**shipped_bytes(), **{n: d for n, d in users_files.items() if n == "kv528.dll"}}
    assert installed_bytes(installation, folder) == shipped
    registration = installation.registration()
    assert (registration["DisplayVersion"], registration["UninstallString"]) == (
        version, f'"{folder}\\{UNINSTALLER}"')
    assert "DesktopShortcut" not in registration

    assert installation.uninstall(folder) == 0
    assert installation.registration() is None
    assert installation.shortcut(installation.start_menu_shortcut) is None
    assert installation.shortcut(installation.desktop_shortcut) is None
    if users_files:
        assert snapshot(installation.unix(folder)) == digests(users_files)
    else:
        assert installation.listing(folder) is None
    assert not os.path.exists(installation.unix(f"{folder}\\{EARLIER_UNINSTALLER}"))


# The setup program's pages, in the language of the system it runs on.

PAGES = {
    "English": ("kv528 Setup", ["Next >", "Cancel", "Browse..."], "Destination Folder",
                "kv528 keeps a running record of your game screen: after you press its start button, it saves the "
                "whole screen once a second as a JPEG picture with a watermark at its centre, into a folder of your "
                "choice (kv528 on your Desktop unless you pick another)."),
    "Chinese": ("kv528 安装", ["下一步(N) >", "取消(C)", "浏览(B)..."], "安装目录",
                "kv528 为您的游戏画面留下连续的记录：按下它的开始按钮后，它每秒把整个屏幕保存为一张中央带水印的 JPEG "
                "图片，放进您选择的文件夹（默认是桌面上的 kv528 文件夹）。"),
}
IDOK = 1


def visible_controls(wintool, window, kind, text=None):
    """The window's visible controls of a class (and text, without its & marks); None when there are none."""
    found = [c for c in wintool.children(window["hwnd"]) if c["visible"] and c["class"] == kind
             and (text is None or c["text"].replace("&", "") == text)]
    return found or None


def welcome_page(wintool, window, timeout=10):
    """Waits for setup's first page; its texts."""
    statics = poll(lambda: [c for c in (visible_controls(wintool, window, "Static") or []) if c["text"].strip()]
                   or None, timeout, 0.2, "setup's welcome page")
    return [c["text"] for c in statics]


@pytest.mark.parametrize("language", PAGES)
def test_setup_pages_follow_the_system_language(prefix, wintool, setup_program, installation, chinese_locale,
                                                language):
    env = prefix.env(**chinese_locale) if language == "Chinese" else prefix.env(LANG="C.UTF-8", LC_ALL="C.UTF-8")
    setup = subprocess.Popen(["wine", setup_program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        name = os.path.basename(setup_program)
        window = poll(lambda: wintool.windows(exe=name, visible=True), 30, 0.2, "the setup program's window")[0]
        title, buttons, folder_label, what_it_does = PAGES[language]
        # Setup's caption is followed by the page's subcaption, a blank here.
        assert window["title"].strip() == title
        # The first page says what the program does, before anything is asked.
        assert any(text.startswith(what_it_does) for text in welcome_page(wintool, window)), what_it_does
        assert wintool.click(window["hwnd"], IDOK) == 0

        def page():
            controls = [c for c in wintool.children(window["hwnd"]) if c["visible"]]
            return controls if any(c["class"] == "Edit" for c in controls) else None
        controls = poll(page, 10, 0.2, "the folder page")
        shown = [c["text"].replace("&", "") for c in controls if c["class"] == "Button"]
        assert all(b in shown for b in buttons), shown
        assert folder_label in shown
        # The folder it proposes: the user's own programs folder.
        assert [c["text"] for c in controls if c["class"] == "Edit"] == [installation.default_folder]
    finally:
        setup.kill()
        setup.wait()


CSIDL_SYSTEM = 0x25
KEPT_INTRO = "kv528 has been removed. What is yours stays where it is (delete it yourself if you no longer want it):"
KEPT_NOTHING = "kv528 has been removed. It left no captures, settings or watermark copy behind."


@pytest.mark.parametrize("users_things", [True, False], ids=["captures-settings-watermark", "nothing"])
def test_uninstall_with_its_pages_says_what_it_kept_and_where(installation, prefix, wintool, users_things):
    assert installation.run_setup("/S") == 0
    folder = installation.default_folder
    desktop_captures = installation.desktop_shortcut.rsplit("\\", 1)[0] + "\\kv528"
    system = wintool.folder(CSIDL_SYSTEM)
    expected = [KEPT_NOTHING]
    if users_things:
        # A capture in the default folder and one in a folder chosen with a name outside
        # the system's code page, as the program writes it into Config.ini (UTF-8).
        chosen = "C:\\截图"
        capture = {"kv528_20270104120000.jpg": b"\xff\xd8 a capture"}
        put_files_at(prefix, desktop_captures, capture)
        put_files_at(prefix, chosen, capture)
        put_files(installation, folder, {SETTINGS: f"[setting]\r\nFileSavePath={chosen}\\\r\n".encode("utf-8")})
        put_files_at(prefix, system, {"games_kv.dll": own_picture()})
        expected = [KEPT_INTRO, f"Captures: {desktop_captures}", f"Captures: {chosen}",
                    f"Settings (Config.ini): {folder}", f"Watermark copy (games_kv.dll): {system}"]

    uninstaller = subprocess.Popen(["wine", installation.unix(f"{folder}\\{UNINSTALLER}")],
                                   env=prefix.env(LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    uninstaller.wait(timeout=60)

    def uninstall_window():
        return [w for w in wintool.windows(visible=True) if w["title"].strip() == "kv528 Uninstall"] or None
    window = poll(uninstall_window, 30, 0.2, "the uninstaller's window")[0]
    poll(lambda: visible_controls(wintool, window, "Button", "Uninstall"), 10, 0.2, "the uninstaller's first page")
    assert wintool.click(window["hwnd"], IDOK) == 0

    def closing_words():
        texts = [c["text"] for c in visible_controls(wintool, window, "Static") or []
                 if c["text"].startswith("kv528 has been removed")]
        return texts or None
    said = poll(closing_words, 60, 0.2, "the uninstaller's last page")[0]
    assert said.split("\r\n") == expected
    assert installation.registration() is None
    assert wintool.click(window["hwnd"], IDOK) == 0
    wait_none_running(prefix, lambda argv: any(a.startswith("_?=") for a in argv[1:]), "the uninstaller ended", 30)


def test_folder_typed_on_the_setup_page_gets_a_kv528_folder_inside(prefix, wintool, setup_program, installation):
    """Browse appends kv528 to the folder picked; a folder typed on the page gets it as
    setup goes on."""
    parent = installation.documents
    put_files(installation, parent, OTHER_PROGRAM)
    before = snapshot(installation.unix(parent))
    name = os.path.basename(setup_program)
    setup = subprocess.Popen(["wine", setup_program], env=prefix.env(LANG="C.UTF-8", LC_ALL="C.UTF-8"),
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = poll(lambda: wintool.windows(exe=name, visible=True), 30, 0.2, "the setup program's window")[0]

        def visible(kind, text=None):
            return visible_controls(wintool, window, kind, text)
        welcome_page(wintool, window)
        assert wintool.click(window["hwnd"], IDOK) == 0
        edit = poll(lambda: visible("Edit"), 10, 0.2, "the folder page")[0]
        assert wintool.set_text(edit["hwnd"], parent) == 0
        assert wintool.click(window["hwnd"], IDOK) == 0
        poll(lambda: visible("SysTreeView32"), 10, 0.2, "the components page")
        assert wintool.click(window["hwnd"], IDOK) == 0
        poll(lambda: visible("Button", "Finish"), 60, 0.2, "the finish page")
    finally:
        setup.kill()
        setup.wait()

    folder = f"{parent}\\kv528"
    assert installation.registration()["InstallLocation"] == folder
    assert installation.listing(folder) == INSTALLED
    assert {name: data for name, data in snapshot(installation.unix(parent)).items()
            if not name.startswith("kv528" + os.sep)} == before
