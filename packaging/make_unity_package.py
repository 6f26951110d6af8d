"""Writes the Unity packages (UPM) of the Tamberlane plug-in as tarballs.

Unity's "Add package from tarball" takes a gzip'd tar with every file
under package/. The main package holds the manifest, the C# binding with
its assembly definition in Runtime/, the plug-ins in Runtime/Plugins/x86_64
(each enabled only for its own platform), a sample in Samples~/, and the
changelog and notices Unity's layout expects. It holds no openvr_api: most
VR projects have one from the OpenVR XR or SteamVR plug-in, and Unity
refuses two plug-ins of one name. Given the official openvr_api, a second
package, com.tamberlane.openvr-api, carries it with its licence for
projects without one. Every file and folder outside a ~ folder has a .meta
whose GUID is derived from its package and path, so that it stays the
same from build to build. Entries are sorted and dated 0, so that the
same inputs give the same bytes. Prints the path of each package written.

    python3 make_unity_package.py --version 0.1.0 --binding Tamberlane.cs \\
        --license LICENSE --project-url https://... --out dist \\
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
OPENVR_API_NAME = "com.tamberlane.openvr-api"
TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "unity")
PLUGINS = "Runtime/Plugins/x86_64"

COMMON_TAIL = "  userData: \n  assetBundleName: \n  assetBundleVariant: \n"


def guid_for(package, path):
    return hashlib.md5(f"{package}/{path}".encode()).hexdigest()


def meta_head(package, path):
    return f"fileFormatVersion: 2\nguid: {guid_for(package, path)}\n"


def folder_meta(package, path):
    return (meta_head(package, path) +
            "folderAsset: yes\nDefaultImporter:\n  externalObjects: {}\n" + COMMON_TAIL)


def file_meta(package, path):
    if path.endswith(".cs"):
        importer = ("MonoImporter:\n  externalObjects: {}\n  serializedVersion: 2\n"
                    "  defaultReferences: []\n  executionOrder: 0\n  icon: {instanceID: 0}\n")
    elif path.endswith(".asmdef"):
        importer = "AssemblyDefinitionImporter:\n  externalObjects: {}\n"
    else:
        importer = "TextScriptImporter:\n  externalObjects: {}\n"
    return meta_head(package, path) + importer + COMMON_TAIL


def platform_entry(group, target, enabled, settings):
    lines = [f"  - first:\n      {group}: {target}\n    second:\n      enabled: {enabled}\n"]
    if settings:
        lines.append("      settings:\n")
        lines += [f"        {key}: {value}\n" for key, value in settings]
    else:
        lines.append("      settings: {}\n")
    return "".join(lines)


def plugin_meta(package, path, platform):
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
    return (meta_head(package, path) + "PluginImporter:\n  externalObjects: {}\n  serializedVersion: 2\n"
            "  iconMap: {}\n  executionOrder: {}\n  defineConstraints: []\n  isPreloaded: 0\n"
            "  isOverridable: 0\n  isExplicitlyReferenced: 0\n  validateReferences: 1\n"
            "  platformData:\n" + "".join(entries) + COMMON_TAIL)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def template(name):
    return read(os.path.join(TEMPLATE, name))


def manifest(name, arguments):
    text = template(name).decode()
    for key, value in (("@UNITY_PACKAGE_NAME@", NAME if name == "package.json.in"
                        else OPENVR_API_NAME),
                       ("@VERSION@", arguments.version), ("@PROJECT_URL@", arguments.project_url)):
        text = text.replace(key, value)
    return text.encode()


def with_metas(package, files, plugins):
    """`files` with a .meta for each file and folder outside the ~ folders."""
    metas = {}
    for path in files:
        if "~" in path.split("/")[0]:
            continue
        metas[path + ".meta"] = (plugin_meta(package, path, plugins[path]) if path in plugins
                                 else file_meta(package, path)).encode()
        folder = os.path.dirname(path)
        while folder:
            metas[folder + ".meta"] = folder_meta(package, folder).encode()
            folder = os.path.dirname(folder)
    return {**files, **metas}


def natives(arguments, openvr_api):
    """{path in the package: (bytes, platform)} of one kind of plug-in."""
    found = {}
    for platform, library, api in (
            ("Windows", arguments.windows_library, arguments.windows_openvr_api),
            ("Linux", arguments.linux_library, arguments.linux_openvr_api)):
        native = api if openvr_api else library
        if native:
            found[f"{PLUGINS}/{os.path.basename(native)}"] = (read(native), platform)
    return found


def main_package(arguments):
    """{path in the package: bytes}, .meta files included."""
    files = {
        "package.json": manifest("package.json.in", arguments),
        "README.md": template("README.md"),
        "CHANGELOG.md": template("CHANGELOG.md"),
        "Third Party Notices.md": template("Third Party Notices.md"),
        "LICENSE.md": read(arguments.license),
        "Runtime/Tamberlane.Runtime.asmdef": template("Tamberlane.Runtime.asmdef"),
        "Runtime/Tamberlane.cs": read(arguments.binding),
        "Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs":
            template("Samples~/HeadsetStatus/TamberlaneHeadsetStatus.cs"),
    }
    plugins = natives(arguments, openvr_api=False)
    files.update({path: data for path, (data, _) in plugins.items()})
    return with_metas(NAME, files, {path: platform for path, (_, platform) in plugins.items()})


def openvr_api_package(arguments):
    files = {
        "package.json": manifest("openvr-api/package.json.in", arguments),
        "README.md": template("openvr-api/README.md"),
        "LICENSE.md": read(arguments.openvr_api_license),
    }
    plugins = natives(arguments, openvr_api=True)
    files.update({path: data for path, (data, _) in plugins.items()})
    return with_metas(OPENVR_API_NAME, files,
                      {path: platform for path, (_, platform) in plugins.items()})


def write_package(name, files, arguments):
    os.makedirs(arguments.out, exist_ok=True)
    target = os.path.join(arguments.out, f"{name}-{arguments.version}.tgz")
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


def build(arguments):
    written = [write_package(NAME, main_package(arguments), arguments)]
    if arguments.openvr_api_license:
        written.append(write_package(OPENVR_API_NAME, openvr_api_package(arguments), arguments))
    return written


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--binding", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--project-url", required=True)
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
        print("\n".join(build(arguments)))
    except OSError as error:
        sys.exit(f"make_unity_package.py: {error}")


if __name__ == "__main__":
    main()
