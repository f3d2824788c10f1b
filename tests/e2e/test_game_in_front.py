"""kv528 with a game in front: the test game (helpers/testgame) over the whole screen, topmost as
games make themselves once they take the monitor."""

import os
import shutil
import time

import pytest

from harness.drive import (BAR_W, BATCH_QUESTION, BUTTON_W, EXIT_QUESTION, START_BUTTON, NOTICE, PauseButtonPictures, bar_hidden_place, draw_list_picture,
                           exit_point, pause_point, place, show_bar, start_capture, visible_buttons, wait_box_titled,
                           wait_no_box, wait_pause_button_shows)
from harness.game import TestGame, order_of, stacking
from harness.waiting import poll, stays
from test_display_change import START_SIZE, desktop  # noqa: F401 (a fixture)
from test_display_change import bar as bar_in_desktop
from test_display_change import park as park_in_desktop
from test_display_change import start as start_in_desktop
from test_display_change import wait_place


CAPTURE_FAILED = "请检查png文件是否存在？及保存路径是否正确？"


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
    window = game.wait_topmost()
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
    # A game that minimises when it loses the activation shows any taking of it.
    game.start("--fullscreen", "--minimise-on-deactivate")
    game_window = game.wait_topmost()
    assert game_window["rect"] == [0, 0, display.width, display.height]

    # Back above the game within about a second, and it stays there; the game keeps the foreground.
    poll(lambda: bar_above_game(wintool, bar, game_window["hwnd"]), 2.5, 0.1, "the bar above the game")
    assert stays(lambda: bar_above_game(wintool, bar, game_window["hwnd"]), 3.0, 0.5)
    assert game_in_front_and_shown(wintool, game_window["hwnd"])
    assert place(kv528.main_window()) == bar_hidden_place(display)

    # The player points at the corner: the bar comes down over the game, on the screen too.
    show_bar(kv528, display, pause_point(display))
    shown = wait_pause_button_shows(display, button_pictures.initial)

    # Pause works there: the start picture, and no capture file while paused.
    display.run("xdotool", "click", "1")
    wait_pause_button_shows(display, draw_list_picture(shown, button_pictures.start))
    count = len(save_folder.names())
    assert stays(lambda: len(save_folder.names()) == count, 2.5), "a capture file was written while paused"
    # The click did not take the game's foreground; the bar is still above it.
    assert game_in_front_and_shown(wintool, game_window["hwnd"])
    assert ("active", "0") not in [e[1:] for e in game.events()], game.events()
    assert bar_above_game(wintool, bar, game_window["hwnd"])
    assert kv528.running()

def game_in_front_and_shown(wintool, game_window):
    front = wintool.foreground() or {}
    return front.get("hwnd") == game_window and not front.get("iconic")


def start_game_over_the_bar(kv528, display, wintool, game, *options):
    """Capture running with the bar docked, then the game: returns (bar, game window) once the bar is back
    above the game."""
    start_capture(kv528, display)
    bar = kv528.main_window()["hwnd"]
    game.start("--fullscreen", *options)
    game_window = game.wait_topmost()["hwnd"]
    poll(lambda: bar_above_game(wintool, bar, game_window), 2.5, 0.1, "the bar above the game")
    assert game_in_front_and_shown(wintool, game_window)
    return bar, game_window


def assert_box_above(wintool, box, bar, game_window):
    """The box above the bar above the game, in Win32 order."""
    box_at, bar_at, game_at = order_of(stacking(wintool), box["hwnd"], bar, game_window)
    assert None not in (box_at, bar_at, game_at) and box_at < bar_at < game_at, (box_at, bar_at, game_at)


def test_the_exit_question_from_the_bar_over_a_game_gives_the_game_back_its_foreground_and_keys(
        kv528, display, wintool, game, button_pictures):
    bar, game_window = start_game_over_the_bar(kv528, display, wintool, game, "--minimise-on-deactivate")

    # The click on the exit button leaves the game in front; the question opens above the game.
    x, y = show_bar(kv528, display, exit_point(display))
    display.click(x, y)
    box = wait_box_titled(kv528, NOTICE)
    assert box["texts"] == [EXIT_QUESTION]
    assert visible_buttons(box) == ["Yes", "No"] and box["icon"] == "information" and box["owner"] == bar
    assert_box_above(wintool, box, bar, game_window)

    # Answered No with a click: the game is in front again, shown, and the next key is the game's.
    kv528.click_box_button(box, "No")
    wait_no_box(kv528)
    poll(lambda: game_in_front_and_shown(wintool, game_window), 5, 0.1, "the game back in front, not minimised")
    display.key("g")
    poll(lambda: 0x47 in game.keys(), 5, 0.1, "the key G reaching the game")
    # The game's return to the front may put it over the bar again: the next look at the bar's place
    # puts the bar back.
    poll(lambda: bar_above_game(wintool, bar, game_window), 2.5, 0.1, "the bar above the game")
    # The game's return to the front leaves the bar to be found over it, on the screen too.
    show_bar(kv528, display, pause_point(display))
    wait_pause_button_shows(display, button_pictures.initial)
    assert kv528.running()


def test_the_capture_failure_message_over_a_game_opens_above_it_and_the_game_is_in_front_afterwards(
        kv528, display, prefix, wintool, game):
    bar, game_window = start_game_over_the_bar(kv528, display, wintool, game, "--minimise-on-deactivate")

    # The save folder turns into a file: the next capture fails and its message opens from the tick.
    save_folder = os.path.join(prefix.desktop, "kv528")
    shutil.rmtree(save_folder)
    with open(save_folder, "wb") as blocker:
        blocker.write(b"in the way")
    box = wait_box_titled(kv528, NOTICE)
    assert box["texts"] == [CAPTURE_FAILED] and box["icon"] == "error"
    assert_box_above(wintool, box, bar, game_window)

    kv528.click_box_button(box, "OK")
    assert kv528.wait_exit(10) == 0
    poll(lambda: game_in_front_and_shown(wintool, game_window), 5, 0.1, "the game back in front, not minimised")
    display.key("h")
    poll(lambda: 0x48 in game.keys(), 5, 0.1, "the key H reaching the game")


def test_the_batch_prompt_over_a_game_opens_above_it_and_yes_gives_the_game_its_keys_and_captures_back(
        kv528, display, wintool, game, save_folder):
    """The real thing: 120 captures a second apart take about two minutes."""
    bar, game_window = start_game_over_the_bar(kv528, display, wintool, game, "--minimise-on-deactivate")
    poll(lambda: save_folder.captures_written() >= 119, 170, 0.5, "119 captures")

    box = wait_box_titled(kv528, NOTICE, timeout=10)
    assert box["texts"] == [BATCH_QUESTION]
    assert visible_buttons(box) == ["Yes", "No"] and box["icon"] == "information"
    assert_box_above(wintool, box, bar, game_window)
    # Capture waits for the answer.
    files_at_prompt = len(save_folder.names())
    assert stays(lambda: len(save_folder.names()) == files_at_prompt, 2.0)

    kv528.click_box_button(box, "Yes")
    answered = time.time()
    wait_no_box(kv528)
    poll(lambda: game_in_front_and_shown(wintool, game_window), 5, 0.1, "the game back in front, not minimised")
    display.key("j")
    poll(lambda: 0x4A in game.keys(), 5, 0.1, "the key J reaching the game")
    # Capture goes on after Yes, with the bar above the game.
    poll(lambda: any(t > answered for t in save_folder.seen.values()), 5, 0.1, "a capture after Yes")
    poll(lambda: bar_above_game(wintool, bar, game_window), 2.5, 0.1, "the bar above the game")


@pytest.mark.screen(1920, 1200)
def test_after_a_display_mode_change_the_bar_is_back_above_the_game_at_the_new_corner(
        kv528, display, wintool, game, desktop):
    """In a Wine virtual desktop, the only place here where the mode can change (see test_display_change)."""
    panel = start_in_desktop(kv528, display)
    left, top, _, _ = panel["rect"]
    x, y, w, h = START_BUTTON
    display.click(left + x + w // 2, top + y + h // 2)
    park_in_desktop(display)
    wait_place(kv528, bar_in_desktop(START_SIZE[0], shown=False), timeout=10)
    bar = kv528.main_window()["hwnd"]
    game.start("--fullscreen", "--mode")
    game_window = game.wait_topmost()["hwnd"]
    poll(lambda: bar_above_game(wintool, bar, game_window), 2.5, 0.1, "the bar above the game")

    # The mode changes; the game fits itself to it and takes the top again.
    desktop(1024, 768)
    poll(lambda: len([e for e in game.events() if e[1] == "topmost"]) >= 2, 5, 0.1, "the game on top again")
    poll(lambda: (game.window() or {}).get("rect") == [0, 0, 1024, 768], 5, 0.1, "the game at the new size")
    wait_place(kv528, bar_in_desktop(1024, shown=False))
    poll(lambda: bar_above_game(wintool, bar, game_window), 2.5, 0.1, "the bar above the game again")
    assert game_in_front_and_shown(wintool, game_window)

    # Found at the new corner over the game.
    display.pointer_to(1024 - BAR_W + BUTTON_W // 2, 0)
    wait_place(kv528, bar_in_desktop(1024, shown=True), timeout=3)
    assert game_in_front_and_shown(wintool, game_window)
