"""Checks the Unity package as Unity's Package Manager meets it.

The Unity Editor cannot run here, so this checks what can be: the tarball's
layout (every file under package/), the manifest's fields, a .meta with a
GUID for every file and folder outside the ~ folders (and none without its
asset), GUIDs unique and the same in a second build, each importer, each
native plug-in enabled for its own platform only, the binding as it is in
bindings/csharp, and the C#: the runtime assembly compiled on its own with
mcs, and the sample compiled against a minimal stand-in for the few
UnityEngine names it uses, which catches typos and nothing more.

    python3 unity_package_test.py --maker make_unity_package.py --work DIR \\
        --version X --binding Tamberlane.cs --license LICENSE --mcs mcs \\
        --stand-in UnityEngineStandIn.cs [maker's platform options...]
    python3 unity_package_test.py --check TARBALL --version X --binding ... --mcs ...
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


def check_package(files, version, binding, windows, linux, openvr_api):
    manifest = json.loads(files["package.json"])
    if not re.fullmatch(r"[a-z0-9-]+(\.[a-z0-9-]+){2,}", manifest.get("name", "")):
        fail(f"package.json name {manifest.get('name')!r} is not reverse-domain")
    if manifest.get("version") != version:
        fail(f"package.json version {manifest.get('version')!r}, expected {version}")
    for field in ("displayName", "description", "license"):
        if not manifest.get(field):
            fail(f"package.json lacks {field}")
    if not re.fullmatch(r"\d{4}\.\d+", manifest.get("unity", "")):
        fail(f"package.json unity {manifest.get('unity')!r} is not an editor version")
    samples = manifest.get("samples", [])
    if not samples:
        fail("package.json names no samples")
    for sample in samples:
        if not sample.get("path", "").startswith("Samples~/") or not any(
                path.startswith(sample["path"] + "/") for path in files):
            fail(f"sample {sample} has no files")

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

    natives = {path for path in files if path.endswith((".dll", ".so"))}
    expected = set()
    if windows:
        expected |= {"tamberlane.dll"} | ({"openvr_api.dll"} if openvr_api else set())
    if linux:
        expected |= {"libtamberlane.so"} | ({"libopenvr_api.so"} if openvr_api else set())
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
    if openvr_api and "Runtime/Plugins/x86_64/OPENVR_API-LICENSE.txt" not in files:
        fail("the package ships openvr_api without its licence")

    asmdef = json.loads(files["Runtime/Tamberlane.Runtime.asmdef"])
    if asmdef.get("name") != "Tamberlane.Runtime" or asmdef.get("noEngineReferences") is not True:
        fail(f"Runtime/Tamberlane.Runtime.asmdef: {asmdef}")
    with open(binding, "rb") as f:
        if files["Runtime/Tamberlane.cs"] != f.read():
            fail("Runtime/Tamberlane.cs is not bindings/csharp/Tamberlane.cs")
    return guids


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
    parser.add_argument("--check", help="an existing tarball; otherwise it is built twice")
    parser.add_argument("--maker")
    parser.add_argument("--work", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--binding", required=True)
    parser.add_argument("--license")
    parser.add_argument("--mcs", required=True)
    parser.add_argument("--stand-in", required=True)
    platform_options = ("--windows-library", "--windows-openvr-api", "--linux-library",
                        "--linux-openvr-api", "--openvr-api-license")
    for option in platform_options:
        parser.add_argument(option)
    arguments = parser.parse_args()

    if arguments.check:
        files = read_package(arguments.check)
        natives = [os.path.basename(path) for path in files if path.endswith((".dll", ".so"))]
        guids = check_package(files, arguments.version, arguments.binding,
                              "tamberlane.dll" in natives, "libtamberlane.so" in natives,
                              any("openvr_api" in name for name in natives))
    else:
        maker_arguments = ["--version", arguments.version, "--binding", arguments.binding,
                           "--license", arguments.license]
        for option in platform_options:
            value = getattr(arguments, option[2:].replace("-", "_"))
            if value:
                maker_arguments += [option, value]
        builds = []
        for attempt in ("first", "second"):
            out = os.path.join(arguments.work, attempt)
            shutil.rmtree(out, ignore_errors=True)
            tarball = run([sys.executable, arguments.maker, *maker_arguments, "--out", out]).strip()
            files = read_package(tarball)
            builds.append(check_package(files, arguments.version, arguments.binding,
                                        bool(arguments.windows_library),
                                        bool(arguments.linux_library),
                                        bool(arguments.openvr_api_license)))
        if builds[0] != builds[1]:
            fail("the GUIDs differ between two builds")
        guids = builds[0]
    compile_csharp(files, arguments.work, arguments.mcs, arguments.stand_in)
    print(f"the Unity package passed: {len(guids)} assets with unique, stable GUIDs")


if __name__ == "__main__":
    main()
