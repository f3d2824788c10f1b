"""The program's own texts in the user's display language: Simplified Chinese
on a Chinese system, Traditional as well, English on an English one. The box of a refused
watermark picture shows the one or the other; its caption, and the texts
the program was given in Chinese, are the same in both."""

import os

import pytest

from conftest import compiled_locale

from harness.drive import visible_buttons, wait_box_titled

# A PNG file whose signature is broken: refused before anything else is read.
NOT_A_PNG = b"\x89PXG\r\n\x1a\n" + bytes(64)

REFUSED = {
    "zh_CN": "无效的 PNG 文件：文件标识不对，不是 PNG 文件.",
    "zh_TW": "无效的 PNG 文件：文件标识不对，不是 PNG 文件.",
    "en_US": "Invalid PNG file: wrong signature, not a PNG file.",
}
# The system's own button, in the system's language.
OK_BUTTON = {"zh_CN": "确定", "zh_TW": "確定", "en_US": "OK"}


@pytest.fixture(params=["zh_CN", "zh_TW", "en_US"])
def system_locale(request, work_root):
    if request.param == "zh_TW":
        # A Traditional Chinese system (Taiwan): code page 950.
        return request.param, compiled_locale(work_root, "zh_TW")
    fixture = "chinese_locale" if request.param == "zh_CN" else "us_english_locale"
    return request.param, request.getfixturevalue(fixture)


def test_a_refused_picture_is_said_in_the_display_language(kv528, prefix, system_locale):
    name, env = system_locale
    prefix.put_file(os.path.join(prefix.system32, "games_kv.dll"), NOT_A_PNG)
    kv528.start(**env)
    box = wait_box_titled(kv528, "kv528")
    assert box["texts"] == [REFUSED[name]]
    assert visible_buttons(box) == [OK_BUTTON[name]] and box["icon"] == "error"
