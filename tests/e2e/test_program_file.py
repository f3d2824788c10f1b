"""What the program file carries. How it looks and captures on a display with a
raised pixel density is in test_density.py."""


def test_program_file_has_its_version_record(kv528, wintool):
    record = wintool.version(f"{kv528.folder}\\kv528.exe")
    assert record["present"]
    assert (record["file_version"], record["product_version"]) == ("1.0.0.0", "1.0.0.0")
    # Chinese (PRC), code page 936.
    assert record["translations"] == ["080403a8"]
    assert record["strings"]["FileVersion"] == "1.0.0.0"
    assert record["strings"]["ProductVersion"] == "1.0.0.0"
    assert record["strings"]["CompanyName"]
