"""The figures of bench/wine_cycle.py's rounds as it prints them: which
rounds are kept, their medians, the table and the summary line."""

import statistics

FAULTS_AGREE = 0.10  # a round counts when kv528's and the file floor's faults per capture differ less
SUMMARY_LABELS = {"1920x1080": "1080p", "3840x2160": "4K"}


def faults_agree(result):
    a, b = result["kv528"]["faults"], result["file floor"]["faults"]
    return abs(a - b) <= FAULTS_AGREE * max(a, b, 1)


def cost_figures(rounds):
    """Medians over the rounds kept, per program and figure."""
    kept = [r for r in rounds if faults_agree(r)] or rounds
    return {name: {key: statistics.median(r[name][key] for r in kept) for key in kept[0][name]}
            for name in kept[0]}, len(kept)


def print_cost_tables(per_size, captures):
    """per_size: (name such as "1920x1080", that size's rounds) in the order they are to be printed."""
    print(f"\nkv528.exe against capture_file_floor.exe (the same steps, one handle) and capture_floor.exe (screen "
          f"and encode only) under Wine + Xvfb, taking turns within the same seconds; {captures} captures each per "
          "round, medians over the rounds kept (ms, MB; CPU counted with each program's wineserver)\n")
    for name, rounds in per_size:
        for i, r in enumerate(rounds, 1):
            k, f = r["kv528"]["faults"], r["file floor"]["faults"]
            verdict = "kept" if faults_agree(r) else f"left out (faults differ by more than {FAULTS_AGREE:.0%})"
            print(f"{name} round {i}: minor faults per capture kv528 {k:.0f}, file floor {f:.0f}, "
                  f"floor {r['floor']['faults']:.0f}: {verdict}")
        if not any(faults_agree(r) for r in rounds):
            print(f"{name}: no round kept; the medians below are over every round")
    print()
    print("| screen | program | CPU + wineserver per capture | of which wineserver | ratio to file floor "
          "| ratio to floor | minor faults per capture | off CPU in a capture | of which blocked | disk per capture "
          "| JPEG | PSS growth | VmHWM growth |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    summary = {}
    for name, rounds in per_size:
        figures, kept = cost_figures(rounds)
        file_floor, floor = figures["file floor"], figures["floor"]
        for program in ("kv528", "file floor", "floor"):
            p = figures[program]
            disk = f"{p['disk_bytes'] / 2**20:.2f} MB" if "disk_bytes" in p else "–"
            jpeg = f"{p['jpeg_bytes'] / 2**20:.2f} MB" if "jpeg_bytes" in p else "–"
            print(f"| {name} | {program} | {p['with_server_ms']:.1f} | {p['server_ms']:.1f} "
                  f"| {p['with_server_ms'] / file_floor['with_server_ms']:.2f} "
                  f"| {p['with_server_ms'] / floor['with_server_ms']:.2f} | {p['faults']:.0f} "
                  f"| {p['off_cpu_ms']:.1f} | {p['blocked_ms']:.1f} | {disk} | {jpeg} | {p['pss_growth_mb']:.1f} "
                  f"| {p['hwm_growth_mb']:.1f} |")
        k = figures["kv528"]
        summary[name] = dict(cpu=k["with_server_ms"] / file_floor["with_server_ms"],
                             pss=k["pss_growth_mb"] - floor["pss_growth_mb"],
                             disk=k["disk_bytes"] / k["jpeg_bytes"],
                             wait=k["blocked_ms"] - file_floor["blocked_ms"])
    print("\n(off CPU: a capture's span less its run time; blocked: less also the time it was runnable, "
          "waiting for a core, which the machine's other load sets; the summary's wait is the blocked time; "
          "PSS growth from the first measured capture on)\n")

    # Apart from the captures: what the first ones cost once, before the
    # measured ones. kv528's beyond the file floor's is its one ask for
    # Desktop Duplication (under Wine: dxgi.dll and d3d11.dll loaded, a
    # factory, the output and a device made, E_NOTIMPL, all let go).
    print("| screen | program | first captures: CPU beyond as many measured ones | PSS they leave over idle "
          "| PSS growth from idle to the peak |")
    print("|---|---|---|---|---|")
    for name, rounds in per_size:
        figures, _ = cost_figures(rounds)
        for program in ("kv528", "file floor", "floor"):
            p = figures[program]
            print(f"| {name} | {program} | {p['first_cpu_ms']:.0f} | {p['first_pss_mb']:.1f} "
                  f"| {p['pss_from_idle_mb']:.1f} |")
        k, f = figures["kv528"], figures["file floor"]
        summary[name]["ask_ms"] = k["first_cpu_ms"] - f["first_cpu_ms"]
        summary[name]["ask_mb"] = k["first_pss_mb"] - f["first_pss_mb"]
    print()

    def line(key, fmt):
        return " ".join(f"{SUMMARY_LABELS.get(n, n)} {fmt.format(summary[n][key])}" for n, _ in per_size)

    print(f"wine-cost: cpu/file-floor {line('cpu', '{:.2f}')}; pss over bare floor {line('pss', '{:.1f} MB')}; "
          f"disk per capture over jpeg {line('disk', '{:.2f}')}; wait over file floor {line('wait', '{:.1f} ms')}")
    print(f"duplication-ask-once: first captures over the file floor's, CPU {line('ask_ms', '{:.0f} ms')}; "
          f"PSS {line('ask_mb', '{:.1f} MB')}")
