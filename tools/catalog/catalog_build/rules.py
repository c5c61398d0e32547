"""Small text rules shared by the skill and server mappings.

The path and name checks mirror the ones the install operation applies, so an
item only gets a recipe that the application will accept.
"""

import functools
import pathlib
import re

_RESERVED_STEM = re.compile(r"^(CON|PRN|AUX|NUL|COM[1-9]|LPT[1-9])$")
_SKILL_NAME = re.compile(r"^[a-z0-9-]{1,64}$")
_REVISION = re.compile(r"^[0-9a-f]{40}$")
_REPO = re.compile(r"^[A-Za-z0-9._-]+/[A-Za-z0-9._-]+$")
_LICENSE_SUFFIX = re.compile(r"\s+license$", re.IGNORECASE)


def safe_relative(path):
    """A relative "/"-separated path that stays inside its folder."""
    if not path or any(c in path for c in "\0:\\") or path.startswith("/"):
        return False
    for part in path.split("/"):
        if part in ("", ".", "..") or part.endswith((" ", ".")):
            return False
        if _RESERVED_STEM.match(part.split(".", 1)[0].upper()):
            return False
    return True


def valid_skill_name(name):
    """Whether a text may name a skill folder in an agent's skills folder."""
    return bool(_SKILL_NAME.match(name)) and not name.startswith("-") and not name.endswith("-") and "--" not in name


def valid_revision(revision):
    return bool(_REVISION.match(revision or ""))


def valid_repo(repo):
    return bool(_REPO.match(repo or "")) and all(part not in (".", "..") for part in repo.split("/"))


@functools.cache
def spdx_ids():
    path = pathlib.Path(__file__).with_name("spdx-license-ids.txt")
    lines = path.read_text(encoding="utf-8").splitlines()
    return frozenset(line for line in lines if line and not line.startswith("#"))


def spdx_license(text):
    """The SPDX identifier a licence text names, or None.

    A text is taken when it is an identifier, or an identifier followed by the
    word "license" ("MIT license" is MIT); free text is never guessed at.
    """
    if not text:
        return None
    text = text.strip()
    for candidate in (text, _LICENSE_SUFFIX.sub("", text)):
        if candidate in spdx_ids():
            return candidate
    return None


def slug(text):
    """Lower-case ASCII letters and digits joined by single hyphens."""
    return "-".join(re.findall(r"[a-z0-9]+", text.lower()))


def clean_text(text):
    return (text or "").strip()
