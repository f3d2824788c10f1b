"""kv528 with a game in front: the test game (helpers/testgame) over the whole screen, topmost as
games make themselves once they take the monitor."""

import os

import pytest

from harness.drive import (PauseButtonPictures, bar_hidden_place, draw_list_picture, pause_point, place, show_bar,
                           start_capture, wait_pause_button_shows)
from harness.game import TestGame, order_of, stacking
from harness.waiting import poll, stays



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


@pytest.fixture
def button_pictures():
    return PauseButtonPictures()


def bar_above_game(wintool, bar, game_window):
    bar_at, game_at = order_of(stacking(wintool), bar, game_window)
    return bar_at is not None and game_at is not None and bar_at < game_at


def test_the_bar_comes_back_above_a_game_that_made_itself_topmost_and_pauses_there(
        kv528, display, wintool, game, save_folder, button_pictures):
    start_capture(kv528, display)
    bar = kv528.main_window()["hwnd"]
    game.start("--fullscreen")
    game_window = poll(lambda: (lambda w: w if w and w["topmost"] else None)(game.window()), 10, 0.1,
                       "the game topmost")
    assert game_window["rect"] == [0, 0, display.width, display.height]

    # Back above the game within about a second, and it stays there; the game keeps the foreground.
    poll(lambda: bar_above_game(wintool, bar, game_window["hwnd"]), 2.5, 0.1, "the bar above the game")
    assert stays(lambda: bar_above_game(wintool, bar, game_window["hwnd"]), 3.0, 0.5)
    assert (wintool.foreground() or {}).get("hwnd") == game_window["hwnd"]
    assert place(kv528.main_window()) == bar_hidden_place(display)
    assert not [e for e in game.events() if e[1:] == ("active", "0")], game.events()

    # The player points at the corner: the bar comes down over the game, on the screen too.
    show_bar(kv528, display, pause_point(display))
    shown = wait_pause_button_shows(display, button_pictures.initial)

    # Pause works there: the start picture, and no capture file while paused.
    display.run("xdotool", "click", "1")
    wait_pause_button_shows(display, draw_list_picture(shown, button_pictures.start))
    count = len(save_folder.names())
    assert stays(lambda: len(save_folder.names()) == count, 2.5), "a capture file was written while paused"
    assert bar_above_game(wintool, bar, game_window["hwnd"])
    assert game.frame_count() > 0 and kv528.running()
