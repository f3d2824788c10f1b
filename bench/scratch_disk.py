"""A save folder on a disk of its own, so that the bytes the kernel sends to
the disk for one program's captures can be counted apart from everything else
on the machine."""

import os
import subprocess


class ScratchDisk:
    """An ext4 file system on a loop device, mounted over a program's save
    folder; the device's own counters (/sys/block/loopN/stat) say what was
    written to it. Needs root."""

    def __init__(self, image, mountpoint, stack, size_mb=1024):
        with open(image, "wb") as f:
            f.truncate(size_mb << 20)
        subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
        self.device = subprocess.run(["losetup", "--find", "--show", image], check=True, stdout=subprocess.PIPE,
                                     text=True).stdout.strip()
        stack.callback(subprocess.run, ["losetup", "-d", self.device], check=False)
        os.makedirs(mountpoint, exist_ok=True)
        subprocess.run(["mount", self.device, mountpoint], check=True)
        stack.callback(subprocess.run, ["umount", "-l", mountpoint], check=False)
        self.mountpoint = mountpoint

    def written_bytes(self):
        """Bytes written to the device so far, after everything dirty on the
        file system was sent to it."""
        subprocess.run(["sync", "-f", self.mountpoint], check=True)
        with open(f"/sys/block/{os.path.basename(self.device)}/stat") as f:
            return int(f.read().split()[6]) * 512


class DiskWindow:
    """Bytes sent to a scratch disk per capture, between two moments at which
    its program is between captures."""

    def __init__(self, disk, captures):
        self.disk, self.captures = disk, captures
        self.marks = []

    def mark(self):
        self.marks.append((self.disk.written_bytes(), self.captures()))

    def per_capture(self):
        (b0, c0), (b1, c1) = self.marks[0], self.marks[-1]
        return (b1 - b0) / max(c1 - c0, 1)
