"""One Wine prefix per test, copied from the run's template prefix (made by
make-template.sh); the benchmark's prefixes are made the same way."""

import glob
import os
import shutil
import subprocess
import tempfile
import time

from .waiting import poll


def windows_path(unix_path):
    """A file outside the prefix as programs in it see it (drive Z: is the root)."""
    return "Z:" + unix_path.replace("/", "\\")


def copy_template(template, target):
    """Copies the template prefix quickly.

    The system files (hundreds of MB) become hard links into the template:
    the system never writes them in place, and tests replace files instead of
    writing into them (see Prefix.put_file). The registry and the users'
    folders, which the system and the program do change, are real copies.
    """
    linked = subprocess.run(["cp", "-al", template, target], stderr=subprocess.DEVNULL)
    if linked.returncode != 0:
        # No hard links across file systems: a whole copy then.
        shutil.rmtree(target, ignore_errors=True)
        subprocess.run(["cp", "-a", template, target], check=True)
        return
    for hive in glob.glob(os.path.join(target, "*.reg")):
        os.unlink(hive)
        shutil.copy2(os.path.join(template, os.path.basename(hive)), hive)
    users = os.path.join(target, "drive_c", "users")
    shutil.rmtree(users)
    shutil.copytree(os.path.join(template, "drive_c", "users"), users, symlinks=True)


def environment(prefix, home, display, **extra):
    """What wine runs with in a prefix on a display: quiet, no Mono or Gecko installer, no menu entries."""
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": prefix,
        "WINEDEBUG": "-all",
        "HOME": home,
        "DISPLAY": display.name,
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    })
    env.pop("WAYLAND_DISPLAY", None)
    env.update(extra)
    return env


class Prefix:
    def __init__(self, root, template, display):
        self.root = root
        self.path = os.path.join(root, "prefix")
        self.home = os.path.join(root, "home")
        self.display = display
        os.makedirs(self.home, exist_ok=True)
        copy_template(template, self.path)
        self._server = None

    def env(self, **extra):
        return environment(self.path, self.home, self.display, **extra)

    def start_server(self):
        # A persistent server makes every helper call start in ~0.2 s instead of ~1.4 s.
        self._server = subprocess.Popen(["wineserver", "-f", "-p"], env=self.env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return self

    def stop_server(self):
        subprocess.run(["wineserver", "-k"], env=self.env(), check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if self._server is not None:
            try:
                self._server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._server.kill()
                self._server.wait()

    def wine(self, *args, timeout=30, check=True, env=None):
        """Runs a Windows program to its end; stdout and stderr come back as bytes.

        Output goes through files, not pipes: the system processes that wine
        starts on the way inherit the handles and would hold a pipe open.
        """
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            result = subprocess.run(["wine", *args], env=env or self.env(), timeout=timeout, check=False,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err)
            out.seek(0)
            err.seek(0)
            result.stdout, result.stderr = out.read(), err.read()
        if check:
            result.check_returncode()
        return result

    def reg_add(self, key, name, data, kind="REG_SZ", env=None):
        """Sets one registry value with reg.exe (`name` None: the key's default value).

        reg reports every outcome on its standard output, success included.
        Once, in a full run, it exited 1 with nothing on either stream, just
        after a program had started in the prefix: Wine gave up before reg's
        own code ran, and many runs under load did not bring it back. Such a
        silent exit is tried once more, Wine's errors let through so that a
        second one says why; a failure that reg reports is not retried.
        """
        args = ["reg", "add", key, *(["/ve"] if name is None else ["/v", name]), "/t", kind, "/d", data, "/f"]
        env = {**(env or self.env()), "WINEDEBUG": "-all,err+all"}
        tries = []
        for _ in range(2):
            result = self.wine(*args, env=env, check=False)
            tries.append((result.returncode, result.stdout, result.stderr))
            if result.returncode == 0 or result.stdout.strip():
                break
            time.sleep(0.5)
        assert result.returncode == 0, f"wine {' '.join(args)}: exit code, stdout, stderr of each try: {tries}"

    def set_dpi(self, dpi):
        """Raises the screen density the system reports (96 is 100 %)."""
        self.reg_add("HKCU\\Control Panel\\Desktop", "LogPixels", str(dpi), kind="REG_DWORD")

    def add_drive(self, letter, unix_folder, kind):
        """Maps a drive letter to a folder, as a drive of the kind Wine is told (network, floppy,
        cdrom, hd). The server is started again: the mount manager reads the kinds when it starts."""
        link = os.path.join(self.path, "dosdevices", letter.lower() + ":")
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(unix_folder, link)
        self.reg_add("HKLM\\Software\\Wine\\Drives", letter.lower() + ":", kind)
        self.stop_server()
        self.start_server()

    # Paths.
    def unix_path(self, windows_path):
        """C:\\a\\b -> <prefix>/drive_c/a/b (drive C only; that is all the tests use)."""
        drive, rest = windows_path.split(":", 1)
        assert drive.upper() == "C", windows_path
        return os.path.join(self.path, "drive_c", *[p for p in rest.split("\\") if p])

    @property
    def user(self):
        names = [n for n in os.listdir(os.path.join(self.path, "drive_c", "users")) if n != "Public"]
        assert len(names) == 1, names
        return names[0]

    @property
    def desktop(self):
        """The user's Desktop folder on the Unix side: a real folder of this prefix."""
        path = os.path.join(self.path, "drive_c", "users", self.user, "Desktop")
        assert os.path.isdir(path) and not os.path.islink(path), path
        return path

    @property
    def desktop_windows(self):
        return f"C:\\users\\{self.user}\\Desktop"

    @property
    def system32(self):
        return os.path.join(self.path, "drive_c", "windows", "system32")

    def put_file(self, unix_path, data):
        """Writes a file as a new file, never into a hard link shared with the template."""
        if os.path.lexists(unix_path):
            os.unlink(unix_path)
        os.makedirs(os.path.dirname(unix_path), exist_ok=True)
        with open(unix_path, "wb") as out:
            out.write(data)

    def wait_idle(self, timeout=20):
        poll(lambda: subprocess.run(["wineserver", "-w"], env=self.env(), timeout=timeout).returncode == 0,
             timeout, what="wineserver idle")
