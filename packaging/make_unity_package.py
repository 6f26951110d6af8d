"""Writes the Unity package (UPM) of the Tamberlane plug-in as a tarball.

Unity's "Add package from tarball" takes a gzip'd tar with every file
under package/: the manifest, the C# binding with its assembly definition
in Runtime/, the native plug-ins in Runtime/Plugins/x86_64 (each enabled
only for its own platform), and a sample in Samples~/. Every file and
folder outside a ~ folder has a .meta whose GUID is derived from its path,
so that it stays the same from build to build. Entries are sorted and
dated 0, so that the same inputs give the same bytes.

    python3 make_unity_package.py --version 0.1.0 --binding Tamberlane.cs \\
        --license LICENSE --out dist \\
        [--windows-library tamberlane.dll [--windows-openvr-api openvr_api.dll]] \\
        [--linux-library libtamberlane.so [--linux-openvr-api libopenvr_api.so]] \\
        [--openvr-api-license LICENSE]
"""

import argparse
import gzip
import hashlib
import io
import os
import sys
import tarfile

NAME = "com.tamberlane.headset"
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unity")
PLUGINS = "Runtime/Plugins/x86_64"

COMMON_TAIL = "  userData: \n  assetBundleName: \n  assetBundleVariant: \n"


def guid_for(path):
    return hashlib.md5(f"{NAME}/{path}".encode()).hexdigest()


def meta_head(path):
    return f"fileFormatVersion: 2\nguid: {guid_for(path)}\n"


def folder_meta(path):
    return (meta_head(path) + "folderAsset: yes\nDefaultImporter:\n  externalObjects: {}\n" +
            COMMON_TAIL)


def file_meta(path):
    if path.endswith(".cs"):
        importer = ("MonoImporter:\n  externalObjects: {}\n  serializedVersion: 2\n"
                    "  defaultReferences: []\n  executionOrder: 0\n  icon: {instanceID: 0}\n")
    elif path.endswith(".asmdef"):
        importer = "AssemblyDefinitionImporter:\n  externalObjects: {}\n"
    else:
        importer = "TextScriptImporter:\n  externalObjects: {}\n"
    return meta_head(path) + importer + COMMON_TAIL


def platform_entry(group, target, enabled, settings):
    lines = [f"  - first:\n      {group}: {target}\n    second:\n      enabled: {enabled}\n"]
    if settings:
        lines.append("      settings:\n")
        lines += [f"        {key}: {value}\n" for key, value in settings]
    else:
        lines.append("      settings: {}\n")
    return "".join(lines)


def plugin_meta(path, platform):
    """A native plug-in enabled for the Editor and the player of `platform`
    ("Windows" or "Linux") only."""
    windows = platform == "Windows"
    def cpu(enabled):
        return [("CPU", "x86_64" if enabled else "None")]
    entries = [
        platform_entry("Any", "", 0, []),
        platform_entry("Editor", "Editor", 1, [("CPU", "x86_64"), ("DefaultValueInitialized", "true"),
                                               ("OS", platform)]),
        platform_entry("Standalone", "Linux64", 0 if windows else 1, cpu(not windows)),
        platform_entry("Standalone", "OSXUniversal", 0, cpu(False)),
        platform_entry("Standalone", "Win", 0, cpu(False)),
        platform_entry("Standalone", "Win64", 1 if windows else 0, cpu(windows)),
    ]
    return (meta_head(path) + "PluginImporter:\n  externalObjects: {}\n  serializedVersion: 2\n"
            "  iconMap: {}\n  executionOrder: {}\n  defineConstraints: []\n  isPreloaded: 0\n"
            "  isOverridable: 0\n  isExplicitlyReferenced: 0\n  validateReferences: 1\n"
            "  platformData:\n" + "".join(entries) + COMMON_TAIL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def template(name):
    return read(os.path.join(TEMPLATE, name))


def package_files(arguments):
    """{path in the package: bytes}, .meta files included."""
    manifest = template("package.json.in").decode().replace("@UNITY_PACKAGE_NAME@", NAME)
    files = {
        "package.json": manifest.replace("@VERSION@", arguments.version).encode(),
        "README.md": template("README.md"),
        "LICENSE.md": read(arguments.license),
        "Runtime/Tamberlane.Runtime.asmdef": template("Tamberlane.Runtime.asmdef"),
        "Runtime/Tamberlane.cs": read(arguments.binding),
        "Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs":
            template("Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs"),
    }
    plugins = {}
    for platform, library, openvr_api in (
            ("Windows", arguments.windows_library, arguments.windows_openvr_api),
            ("Linux", arguments.linux_library, arguments.linux_openvr_api)):
        for native in filter(None, (library, openvr_api)):
            path = f"{PLUGINS}/{os.path.basename(native)}"
            files[path] = read(native)
            plugins[path] = platform
    if arguments.openvr_api_license:
        files[f"{PLUGINS}/OPENVR_API-LICENSE.txt"] = read(arguments.openvr_api_license)

    metas = {}
    for path in files:
        if "~" in path.split("/")[0]:
            continue
        metas[path + ".meta"] = (plugin_meta(path, plugins[path]) if path in plugins
                                 else file_meta(path)).encode()
        folder = os.path.dirname(path)
        while folder:
            metas[folder + ".meta"] = folder_meta(folder).encode()
            folder = os.path.dirname(folder)
    files.update(metas)
    return files


def build(arguments):
    files = package_files(arguments)
    os.makedirs(arguments.out, exist_ok=True)
    target = os.path.join(arguments.out, f"{NAME}-{arguments.version}.tgz")
    buffer = io.BytesIO()
    with tarfile.open(fileobj=buffer, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        for path in sorted(files):
            data = files[path]
            entry = tarfile.TarInfo("package/" + path)
            entry.size = len(data)
            entry.mode = 0o644
            archive.addfile(entry, io.BytesIO(data))
    temporary = target + ".part"
    with open(temporary, "wb") as raw, gzip.GzipFile(fileobj=raw, mode="wb", mtime=0) as out:
        out.write(buffer.getvalue())
    os.replace(temporary, target)
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--binding", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--out", required=True)
    for option in ("--windows-library", "--windows-openvr-api", "--linux-library",
                   "--linux-openvr-api", "--openvr-api-license"):
        parser.add_argument(option)
    arguments = parser.parse_args()
    if not (arguments.windows_library or arguments.linux_library):
        parser.error("give --windows-library, --linux-library or both")
    shipped = arguments.windows_openvr_api or arguments.linux_openvr_api
    if bool(shipped) != bool(arguments.openvr_api_license):
        parser.error("an openvr_api and --openvr-api-license go together")
    try:
        print(build(arguments))
    except OSError as error:
        sys.exit(f"make_unity_package.py: {error}")


if __name__ == "__main__":
    main()
