#!/usr/bin/env python3
"""The Debian package as a user meets it: installed, played, removed.

    package_test.py --deb-dir D --source-dir S --send-close C install
    package_test.py --deb-dir D lintian

install: installs D/vorlume_VERSION_ARCH.deb with apt-get, checks its files,
has the installed recorders make docs/gifs again byte for byte, lets the real
XScreenSaver blank the screen with the installed saver by its name, then
purges the package and checks that none of its files is left. Needs root and
apt-get (skipped, 77, without them).
lintian: lintian finds no error and no warning in the package.
VORLUME_DEB_DIR, when set, stands for D (make test-deb DEB_DIR=...).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from xsession import TestFailure, check  # noqa: E402

SKIPPED = 77
SAVER = "/usr/libexec/xscreensaver/vorlume-saver"
# Where each program is and what a desktop or XScreenSaver looks for.
EXPECTED = [
    "/usr/bin/vorlume",
    "/usr/bin/vorlume-record",
    "/usr/libexec/vorlume/second/vorlume",
    "/usr/libexec/vorlume/second/vorlume-record",
    SAVER,
    "/usr/share/xscreensaver/config/vorlume-saver.xml",
    "/usr/share/man/man1/vorlume.1.gz",
    "/usr/share/man/man1/vorlume-record.1.gz",
    "/usr/share/man/man6/vorlume-saver.6.gz",
    "/usr/share/applications/vorlume.desktop",
    "/usr/share/applications/screensavers/vorlume-saver.desktop",
    "/usr/share/icons/hicolor/32x32/apps/vorlume.png",
    "/usr/share/icons/hicolor/48x48/apps/vorlume.png",
    "/usr/share/icons/hicolor/128x128/apps/vorlume.png",
    "/usr/share/icons/hicolor/256x256/apps/vorlume.png",
    "/usr/share/icons/hicolor/scalable/apps/vorlume.svg",
    "/usr/share/metainfo/io.github.vorlume.Vorlume.metainfo.xml",
    "/usr/share/doc/vorlume/copyright",
]


def run(*command, **options):
    options.setdefault("timeout", 600)
    return subprocess.run(command, capture_output=True, text=True, **options)


def the_package(args):
    version = run("dpkg-parsechangelog", "-l", os.path.join(args.source_dir, "debian/changelog"),
                  "-S", "Version").stdout.strip()
    arch = run("dpkg", "--print-architecture").stdout.strip()
    deb_dir = os.environ.get("VORLUME_DEB_DIR") or args.deb_dir
    path = os.path.join(os.path.abspath(deb_dir), "vorlume_%s_%s.deb" % (version, arch))
    check(os.path.isfile(path), "%s is missing: make deb builds it" % path)
    return path, version


def installed_version():
    result = run("dpkg-query", "-W", "-f=${Status} ${Version}", "vorlume")
    if result.returncode != 0 or not result.stdout.startswith("install ok installed"):
        return None
    return result.stdout.split()[-1]


def check_files(version, source_dir):
    for path in EXPECTED:
        check(os.path.isfile(path), "the package did not install %s" % path)
    for path in EXPECTED[:5]:
        check(os.access(path, os.X_OK), "%s is not executable" % path)
    # The licence's text, every line of it, is in the machine-readable copyright.
    with open("/usr/share/doc/vorlume/copyright") as f:
        copyright_text = f.read()
    check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                    "copyright-format/1.0/"),
          "the copyright file is not machine-readable")
    with open(os.path.join(source_dir, "LICENSE")) as f:
        for line in f.read().splitlines()[4:]:
            check(line.strip() in copyright_text, "the copyright lacks the licence's %r" % line)
    result = run("/usr/bin/vorlume-record", "--version", env=environment())
    check(result.returncode == 0 and result.stdout.split()[1:2] == [version],
          "vorlume-record --version says %r, the package is %s" % (result.stdout, version))
    for entry in ("/usr/share/applications/vorlume.desktop",):
        result = run("desktop-file-validate", entry)
        check(result.returncode == 0 and not result.stdout.strip(),
              "desktop-file-validate %s: %s%s" % (entry, result.stdout, result.stderr))
    with open("/usr/share/applications/vorlume.desktop") as f:
        check('Exec="/usr/bin/vorlume"\n' in f.read(),
              "the desktop entry does not start /usr/bin/vorlume")
    metainfo = EXPECTED[-2]
    result = run("appstreamcli", "validate", "--no-net", metainfo)
    check(result.returncode == 0, "appstreamcli validate: %s%s" % (result.stdout, result.stderr))
    # A software centre starts what the metadata names.
    component = ElementTree.parse(metainfo).getroot()
    for launchable in component.findall("launchable"):
        entry = os.path.join("/usr/share/applications", launchable.text)
        check(os.path.isfile(entry), "the metadata launches %s, which is missing" % entry)
    for binary in component.findall("provides/binary"):
        check(shutil.which(binary.text, path="/usr/bin"),
              "the metadata provides %s, which is not in /usr/bin" % binary.text)


def environment():
    env = dict(os.environ)
    env.pop("XDG_RUNTIME_DIR", None)
    return env


def check_recordings(source_dir, workdir):
    """The installed recorders of both builds make every GIF of docs/gifs
    again, byte for byte: the package's flags change no frame."""
    builds = os.path.join(workdir, "installed")
    for build, folder in (("first", "/usr/bin"), ("second", "/usr/libexec/vorlume/second")):
        os.makedirs(os.path.join(builds, build))
        os.symlink(os.path.join(folder, "vorlume-record"),
                   os.path.join(builds, build, "vorlume-record"))
    result = run(os.path.join(source_dir, "scripts/docs-recordings.sh"), "check", "docs/gifs",
                 env=dict(environment(), BUILD_DIR=builds))
    print(result.stdout, end="")
    check(result.returncode == 0, "the installed recorders: %s" % result.stderr)


def check_daemon(args):
    """The real XScreenSaver starts the installed saver by its name alone,
    from where the package put it, and ends it again."""
    import saver_test

    check(os.path.exists("/usr/bin/xscreensaver"),
          "no /usr/bin/xscreensaver: install Debian's xscreensaver")
    saver_args = argparse.Namespace(program=SAVER, send_close=args.send_close)
    with saver_test.SaverSession(saver_args) as s, \
            saver_test.Daemon(saver_args, s, "--effects rain", installed=SAVER,
                              listed="vorlume-saver") as daemon:
        daemon.blank()
        s.wait_for_picture_centred_in(*saver_test.SCREEN)
        daemon.unblank()


def packaged_files(deb):
    """The files (not folders) the package holds, by their installed paths."""
    names = run("dpkg-deb", "--contents", deb).stdout
    # Each line ends in ./path, or ./path -> target for a link.
    paths = [line.split(" -> ")[0].split()[-1] for line in names.splitlines()]
    return [path[1:] for path in paths if not path.endswith("/")]


def purge_and_check(deb):
    result = run("apt-get", "purge", "-y", "vorlume")
    check(result.returncode == 0, "apt-get purge vorlume: %s" % result.stderr)
    check(installed_version() is None, "vorlume is still installed after the purge")
    left = [path for path in packaged_files(deb) if os.path.lexists(path)]
    check(not left, "the purge left %s" % ", ".join(left))
    for folder in ("/usr/libexec/vorlume", "/usr/share/doc/vorlume"):
        check(not os.path.exists(folder), "the purge left %s" % folder)


def case_install(args):
    if os.geteuid() != 0 or shutil.which("apt-get") is None:
        print("skipped: installing a package needs root and apt-get")
        sys.exit(SKIPPED)
    deb, version = the_package(args)
    if installed_version() is not None:
        print("vorlume %s was installed: it is replaced and removed" % installed_version())
    with tempfile.TemporaryDirectory(prefix="vorlume-package-") as workdir:
        result = run("apt-get", "install", "-y", "--no-install-recommends", "--reinstall", deb,
                     env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        check(result.returncode == 0, "apt-get install %s: %s" % (deb, result.stderr))
        # The package is purged whatever failed, and every failure told.
        failures = []
        try:
            check(installed_version() == version,
                  "vorlume %s is installed, not %s" % (installed_version(), version))
            check_files(version, args.source_dir)
            check_recordings(args.source_dir, workdir)
            check_daemon(args)
        except TestFailure as failure:
            failures.append(str(failure))
        try:
            purge_and_check(deb)
        except TestFailure as failure:
            failures.append(str(failure))
        check(not failures, "; ".join(failures))


def case_lintian(args):
    check(shutil.which("lintian") is not None, "no lintian: install Debian's lintian")
    deb, _ = the_package(args)
    result = run("lintian", "--fail-on", "error,warning", "--info", "--display-info", deb)
    print(result.stdout, end="")
    check(result.returncode == 0, "lintian finds errors or warnings: %s%s"
          % (result.stdout, result.stderr))


CASES = {"install": case_install, "lintian": case_lintian}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb-dir", required=True)
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--send-close")
    parser.add_argument("case", choices=list(CASES))
    args = parser.parse_args()
    try:
        CASES[args.case](args)
    except TestFailure as failure:
        print("FAIL %s: %s" % (args.case, failure))
        return 1
    print("ok %s" % args.case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
