"""Checks the Unity packages as Unity's Package Manager meets them.

The Unity Editor cannot run here, so this checks what can be: the tarball's
layout (every file under package/), the manifest's fields, a .meta with a
GUID for every file and folder outside the ~ folders (and none without its
asset), GUIDs unique across both packages and the same in a second build,
each importer, each native plug-in enabled for its own platform only, the
main package without any openvr_api (so that it coexists with the VR
plug-ins that ship one) and with the changelog and notices Unity's layout
expects, the openvr_api package with the official files and their
licence, the binding as it is in bindings/csharp, and the C#: the runtime
assembly compiled on its own with mcs, and the sample compiled against a
minimal stand-in for the few UnityEngine names it uses, which catches
typos and nothing more.

    python3 unity_package_test.py --maker make_unity_package.py --work DIR \\
        --version X --binding Tamberlane.cs --license LICENSE --project-url URL --mcs mcs \\
        --stand-in UnityEngineStandIn.cs [maker's platform options...]
    python3 unity_package_test.py --check TARBALL... --version X --binding ... --mcs ...
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile


def fail(message):
    sys.exit(f"unity_package_test.py: {message}")


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result.stdout


def read_package(tarball):
    with tarfile.open(tarball) as archive:
        files = {}
        for member in archive.getmembers():
            if not member.name.startswith("package/"):
                fail(f"{member.name} is not under package/")
            if member.isfile():
                files[member.name[len("package/"):]] = archive.extractfile(member).read()
    return files


def assets_of(files):
    """Every file and folder that needs a .meta: all outside the ~ folders."""
    assets = set()
    for path in files:
        if path.endswith(".meta") or "~" in path.split("/")[0]:
            continue
        assets.add(path)
        folder = os.path.dirname(path)
        while folder:
            assets.add(folder)
            folder = os.path.dirname(folder)
    return assets


def enabled_platforms(meta):
    """{"Editor": OS or None, "Win64": bool, ...} from a PluginImporter block."""
    found = {}
    for group, target, enabled, settings in re.findall(
            r"- first:\n\s+(\w+): (\w*)\n\s+second:\n\s+enabled: (\d)\n\s+settings:(.*?)(?=\n  - first|\n  userData)",
            meta, re.S):
        os_match = re.search(r"OS: (\w+)", settings)
        found[target or group] = (enabled == "1", os_match.group(1) if os_match else None)
    return found


MAIN = "com.tamberlane.headset"
OPENVR_API = "com.tamberlane.openvr-api"


def check_manifest(files, version):
    manifest = json.loads(files["package.json"])
    if manifest.get("name") not in (MAIN, OPENVR_API):
        fail(f"package.json name {manifest.get('name')!r} is none of {MAIN}, {OPENVR_API}")
    if manifest.get("version") != version:
        fail(f"package.json version {manifest.get('version')!r}, expected {version}")
    for field in ("displayName", "description", "license"):
        if not manifest.get(field):
            fail(f"package.json lacks {field}")
    if not re.fullmatch(r"\d{4}\.\d+", manifest.get("unity", "")):
        fail(f"package.json unity {manifest.get('unity')!r} is not an editor version")
    urls = ("documentationUrl", "licensesUrl") + (("changelogUrl",) if manifest["name"] == MAIN
                                                 else ())
    for field in urls:
        if not re.fullmatch(r"https://[^\s]+", manifest.get(field, "")):
            fail(f"package.json {field} {manifest.get(field)!r} is not an https URL")
    return manifest


def check_metas(files):
    assets = assets_of(files)
    metas = {path[:-len(".meta")] for path in files if path.endswith(".meta")}
    if metas != assets:
        fail(f"assets without a .meta: {sorted(assets - metas)}; "
             f".meta without an asset: {sorted(metas - assets)}")
    guids = {}
    for asset in sorted(assets):
        meta = files[asset + ".meta"].decode()
        match = re.match(r"fileFormatVersion: 2\nguid: ([0-9a-f]{32})\n", meta)
        if not match:
            fail(f"{asset}.meta does not start with fileFormatVersion 2 and a GUID")
        if match.group(1) in guids.values():
            fail(f"{asset}.meta repeats a GUID")
        guids[asset] = match.group(1)
        is_folder = asset not in files
        importer = ("DefaultImporter:" if is_folder
                    else "MonoImporter:" if asset.endswith(".cs")
                    else "AssemblyDefinitionImporter:" if asset.endswith(".asmdef")
                    else "PluginImporter:" if asset.endswith((".dll", ".so"))
                    else "TextScriptImporter:")
        if importer not in meta or (is_folder and "folderAsset: yes" not in meta):
            fail(f"{asset}.meta lacks {importer}:\n{meta}")
    return guids


def check_natives(files, expected):
    natives = {path for path in files if path.endswith((".dll", ".so"))}
    if {os.path.basename(path) for path in natives} != expected or any(
            os.path.dirname(path) != "Runtime/Plugins/x86_64" for path in natives):
        fail(f"the plug-ins are {sorted(natives)}, expected {sorted(expected)} in "
             "Runtime/Plugins/x86_64")
    for path in natives:
        platforms = enabled_platforms(files[path + ".meta"].decode())
        windows_binary = path.endswith(".dll")
        wanted = {"Any": (False, None),
                  "Editor": (True, "Windows" if windows_binary else "Linux"),
                  "Win64": (windows_binary, None), "Linux64": (not windows_binary, None),
                  "Win": (False, None), "OSXUniversal": (False, None)}
        if platforms != wanted:
            fail(f"{path}.meta enables {platforms}, expected {wanted}")


def check_package(files, version, binding, windows, linux, openvr_api_license=None):
    """Checks one package, main or openvr_api, for the platforms given;
    returns its name and {asset: GUID}."""
    manifest = check_manifest(files, version)
    guids = check_metas(files)
    if manifest["name"] == OPENVR_API:
        check_natives(files, ({"openvr_api.dll"} if windows else set()) |
                      ({"libopenvr_api.so"} if linux else set()))
        if openvr_api_license is not None and files.get("LICENSE.md") != openvr_api_license:
            fail(f"{OPENVR_API}'s LICENSE.md is not the SDK's licence")
        if any(path.endswith((".cs", ".asmdef")) for path in files):
            fail(f"{OPENVR_API} holds code: {sorted(files)}")
        return manifest["name"], guids

    samples = manifest.get("samples", [])
    if not samples:
        fail("package.json names no samples")
    for sample in samples:
        if not sample.get("path", "").startswith("Samples~/") or not any(
                path.startswith(sample["path"] + "/") for path in files):
            fail(f"sample {sample} has no files")
    for document in ("README.md", "CHANGELOG.md", "LICENSE.md", "Third Party Notices.md"):
        if document not in files:
            fail(f"{MAIN} lacks {document}")
    if f"## [{version}]".encode() not in files["CHANGELOG.md"]:
        fail(f"CHANGELOG.md has no entry for {version}")
    # No openvr_api of any platform: the package must sit beside the OpenVR
    # XR and SteamVR plug-ins, which ship their own.
    check_natives(files, ({"tamberlane.dll"} if windows else set()) |
                  ({"libtamberlane.so"} if linux else set()))

    asmdef = json.loads(files["Runtime/Tamberlane.Runtime.asmdef"])
    if asmdef.get("name") != "Tamberlane.Runtime" or asmdef.get("noEngineReferences") is not True:
        fail(f"Runtime/Tamberlane.Runtime.asmdef: {asmdef}")
    with open(binding, "rb") as f:
        if files["Runtime/Tamberlane.cs"] != f.read():
            fail("Runtime/Tamberlane.cs is not bindings/csharp/Tamberlane.cs")
    return manifest["name"], guids


def check_packages(tarballs, arguments, windows, linux, with_openvr_api):
    """Checks the packages written together; returns {name: {asset: GUID}}
    and the main package's files."""
    license_text = None
    if arguments.openvr_api_license:
        with open(arguments.openvr_api_license, "rb") as f:
            license_text = f.read()
    packages = {}
    main_files = None
    for tarball in tarballs:
        files = read_package(tarball)
        name, guids = check_package(files, arguments.version, arguments.binding, windows, linux,
                                    license_text)
        packages[name] = guids
        main_files = files if name == MAIN else main_files
    wanted = {MAIN, OPENVR_API} if with_openvr_api else {MAIN}
    if set(packages) != wanted or len(tarballs) != len(wanted):
        fail(f"the packages are {sorted(packages)} from {tarballs}, expected {sorted(wanted)}")
    all_guids = [guid for guids in packages.values() for guid in guids.values()]
    if len(set(all_guids)) != len(all_guids):
        fail("the two packages share a GUID")
    return packages, main_files


def compile_csharp(files, work, mcs, stand_in):
    folder = os.path.join(work, "csharp")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    sources = {}
    for path in ("Runtime/Tamberlane.cs", "Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs"):
        sources[path] = os.path.join(folder, os.path.basename(path))
        with open(sources[path], "wb") as f:
            f.write(files[path])
    runtime = os.path.join(folder, "Tamberlane.Runtime.dll")
    engine = os.path.join(folder, "UnityEngine.dll")
    run([mcs, "-nologo", "-warnaserror", "-target:library", f"-out:{runtime}",
         sources["Runtime/Tamberlane.cs"]])
    run([mcs, "-nologo", "-target:library", f"-out:{engine}", stand_in])
    run([mcs, "-nologo", "-warnaserror", "-target:library", f"-r:{runtime}", f"-r:{engine}",
         f"-out:{os.path.join(folder, 'Sample.dll')}",
         sources["Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs"]])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", nargs="+",
                        help="the tarballs scripts/package wrote; otherwise they are built twice")
    parser.add_argument("--maker")
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--binding", required=True)
    parser.add_argument("--license")
    parser.add_argument("--project-url")
    parser.add_argument("--mcs", required=True)
    parser.add_argument("--stand-in", required=True)
    platform_options = ("--windows-library", "--windows-openvr-api", "--linux-library",
                        "--linux-openvr-api", "--openvr-api-license")
    for option in platform_options:
        parser.add_argument(option)
    arguments = parser.parse_args()

    if arguments.check:
        natives = [os.path.basename(path) for tarball in arguments.check
                   for path in read_package(tarball) if path.endswith((".dll", ".so"))]
        guids, files = check_packages(arguments.check, arguments, "tamberlane.dll" in natives,
                                      "libtamberlane.so" in natives,
                                      any("openvr_api" in name for name in natives))
    else:
        maker_arguments = ["--version", arguments.version, "--binding", arguments.binding,
                           "--license", arguments.license, "--project-url", arguments.project_url]
        for option in platform_options:
            value = getattr(arguments, option[2:].replace("-", "_"))
            if value:
                maker_arguments += [option, value]
        builds = []
        for attempt in ("first", "second"):
            out = os.path.join(arguments.work, attempt)
            shutil.rmtree(out, ignore_errors=True)
            tarballs = run([sys.executable, arguments.maker, *maker_arguments, "--out", out]).split()
            guids, files = check_packages(tarballs, arguments, bool(arguments.windows_library),
                                          bool(arguments.linux_library),
                                          bool(arguments.openvr_api_license))
            builds.append(guids)
        if builds[0] != builds[1]:
            fail("the GUIDs differ between two builds")
        guids = builds[0]
    compile_csharp(files, arguments.work, arguments.mcs, arguments.stand_in)
    count = sum(len(assets) for assets in guids.values())
    print(f"the Unity packages passed ({', '.join(sorted(guids))}): {count} assets with unique, "
          "stable GUIDs")


if __name__ == "__main__":
    main()
