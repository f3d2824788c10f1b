"""kv528 with a game in front: the test game (helpers/testgame) over the whole screen, topmost as
games make themselves once they take the monitor."""

import os

import pytest

from harness.game import TestGame, order_of, stacking
from harness.waiting import poll



@pytest.fixture
def game(prefix, wintool, test_dir):
    exe = os.path.join(os.path.dirname(wintool.exe), "testgame.exe")
    if not os.path.isfile(exe):
        pytest.fail(f"the test game is missing: {exe} (build the mingw preset)")
    started = TestGame(prefix, wintool, test_dir, exe)
    try:
        yield started
    finally:
        started.stop()


def test_the_test_game_draws_at_60_hz_over_the_screen_topmost_and_in_front_with_the_keyboard(game, display,
                                                                                          wintool):
    game.start("--fullscreen")
    window = poll(lambda: (lambda w: w if w and w["topmost"] else None)(game.window()), 10, 0.1,
                  "the game topmost")
    assert window["rect"] == [0, 0, display.width, display.height], window
    assert poll(lambda: (wintool.foreground() or {}).get("hwnd") == window["hwnd"], 5, 0.1, "the game in front")
    assert order_of(stacking(wintool), window["hwnd"]) == [0]

    first = game.frame_count()
    poll(lambda: game.frame_count() >= first + 120, 10, 0.1, "two seconds of frames")
    frames = game.frames()[-120:]
    span_s = (frames[-1][1] - frames[0][1]) / 1e6
    assert 1.6 <= span_s <= 3.0, f"120 frames in {span_s:.2f} s"

    display.key("g")
    poll(lambda: 0x47 in game.keys(), 5, 0.1, "the key G reaching the game")
