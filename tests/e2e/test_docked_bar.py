"""The docked bar's auto-hide with the real pointer: hidden after the start
with one row on the screen, down on a move over that row, up again a little
after the pointer leaves a button (Wine notices the leave by polling the
pointer, so the hide comes ~300-600 ms after the move off), and no showing
while a question is open."""

import time

import pytest

from harness import pictures
from harness.drive import (BAR_H, BAR_W, BUTTON_W, EXIT_QUESTION, NOTICE, bar_hidden_place, exit_point,
                           main_window_disabled, park_pointer, pause_point, place, show_bar, start_capture,
                           wait_bar, wait_box_titled, wait_no_box, x_geometry)
from harness.waiting import poll, stays

# From the move off the button to the bar's top at its hidden place: the 300 ms of the hide
# timer plus the late leave; never before the timer's 300 ms.
HIDE_AFTER_LEAVE = (0.28, 1.5)


def wait_hidden_after(kv528, display, since):
    wait_bar(kv528, display, shown=False, timeout=HIDE_AFTER_LEAVE[1] + 1)
    return time.monotonic() - since


def test_after_start_the_bar_shows_only_its_bottom_row(kv528, display):
    start_capture(kv528, display)
    assert x_geometry(display) == bar_hidden_place(display)

    shot = display.screenshot()
    left = display.width - BAR_W
    # Only the top screen row at the right end changed: it shows the buttons' bottom rows.
    assert pictures.mean_abs_error(shot, display.picture, exclude=[(left, 0, display.width, 1)]) == 0
    pause_button = pictures.asset("pause.bmp")
    exit_button = pictures.asset("exit.jpg")
    row = shot.crop((left, 0, display.width, 1))
    assert pictures.region_error(row, pause_button.crop((0, BAR_H - 1, BUTTON_W, BAR_H)), 0, 0) == 0
    assert pictures.region_error(row, exit_button.crop((0, BAR_H - 1, BUTTON_W, BAR_H)), BUTTON_W, 0) < 3

    # It stays so while the pointer is elsewhere, over several capture periods.
    assert stays(lambda: place(kv528.main_window()) == bar_hidden_place(display), 2.0)


@pytest.mark.parametrize("button", ["pause", "exit"])
def test_move_over_the_visible_row_shows_the_bar_and_moving_off_hides_it(kv528, display, button):
    start_capture(kv528, display)
    point = (pause_point if button == "pause" else exit_point)(display)

    moved = time.monotonic()
    display.pointer_to(*point)
    wait_bar(kv528, display, shown=True, timeout=3)
    assert time.monotonic() - moved < 1.0
    assert x_geometry(display) == (display.width - BAR_W, 0, BAR_W, BAR_H)

    # A pointer resting on the shown bar keeps it shown.
    display.pointer_to(point[0], BAR_H // 2)
    assert stays(lambda: place(kv528.main_window())[1] == 0, 1.5)

    display.pointer_to(point[0], 200)
    took = wait_hidden_after(kv528, display, time.monotonic())
    assert HIDE_AFTER_LEAVE[0] <= took <= HIDE_AFTER_LEAVE[1], f"hid {took:.2f} s after the pointer left"
    assert x_geometry(display) == bar_hidden_place(display)

    # Shown again by the next move over the visible row.
    display.pointer_to(*point)
    wait_bar(kv528, display, shown=True, timeout=3)


def test_moving_from_the_pause_button_to_the_exit_button_hides_the_bar(kv528, display):
    start_capture(kv528, display)
    show_bar(kv528, display, pause_point(display))

    # The pause button's leave starts the hide timer, though the pointer stays on the bar.
    display.pointer_to(*exit_point(display, y=BAR_H // 2))
    took = wait_hidden_after(kv528, display, time.monotonic())
    assert HIDE_AFTER_LEAVE[0] <= took <= HIDE_AFTER_LEAVE[1], f"hid {took:.2f} s after the move to exit"


def test_hover_with_the_exit_question_open_does_not_show_the_bar(kv528, display, save_folder):
    start_capture(kv528, display)
    show_bar(kv528, display, exit_point(display))
    display.run("xdotool", "click", "1")
    box = wait_box_titled(kv528, NOTICE)
    assert box["texts"] == [EXIT_QUESTION]
    assert main_window_disabled(kv528)

    # The leave is still handled while the box is open, so the bar goes up...
    park_pointer(display)
    wait_bar(kv528, display, shown=False, timeout=3)
    # ...and moves over its visible row do not bring it down.
    for x in (pause_point(display)[0], exit_point(display)[0], pause_point(display)[0]):
        display.pointer_to(x, 0)
        assert stays(lambda: place(kv528.main_window()) == bar_hidden_place(display), 0.7)

    kv528.click_box_button(box, "No")
    wait_no_box(kv528)
    # Answered: the next move over the row shows it again.
    display.pointer_to(*pause_point(display))
    wait_bar(kv528, display, shown=True, timeout=3)
    poll(lambda: save_folder.completed(), 5, 0.05, "captures going on after No")


def test_a_bar_moved_from_outside_shows_at_top_0_and_hides_at_its_hidden_top_again(kv528, display, wintool):
    start_capture(kv528, display)
    x, y = show_bar(kv528, display, pause_point(display))

    # Something else nudges the shown bar; it stays under the resting pointer.
    nudged = (display.width - BAR_W - 8, 3)
    assert wintool.move(kv528.main_window()["hwnd"], *nudged) == nudged

    # The next move over it shows the bar where it belongs...
    display.pointer_to(x + 2, y + 1)
    wait_bar(kv528, display, shown=True, timeout=3)
    assert x_geometry(display) == (display.width - BAR_W, 0, BAR_W, BAR_H)
    # ...and moving off hides it at its hidden top.
    display.pointer_to(x, 200)
    wait_hidden_after(kv528, display, time.monotonic())
    assert x_geometry(display) == bar_hidden_place(display)
