"""Video mode: sub-mode and frequency, frame output from files, reception to files."""

import os

import pytest

import kru

VIDEO_BUS = "instrument VXI0::24::INSTR slot=4 personality=video\n"


@pytest.fixture
def video():
    kru.sim.load_bus(VIDEO_BUS)
    kru.sim.use_virtual_clock()
    with kru.open() as m:
        assert m.personality == "video"
        yield m.video


def test_sub_mode_and_frequency_are_sent_and_read_back(video):
    assert video.sub_mode is None and video.frequency is None
    video.sub_mode = 2
    video.frequency = 1
    assert (video.sub_mode, video.frequency) == (2, 1)


def test_frames_from_files_are_output(video, tmp_path):
    paths = []
    for n in range(3):
        path = tmp_path / f"Urs000{n}.q10"
        path.write_bytes(bytes([n]) * 2000)
        paths.append(path)
    video.sub_mode = 0
    assert video.output(paths, timeout=1) == 3
    status, events = video.status(2)
    assert not status & 4 and events & 0x8  # the last frame ended


def test_a_missing_frame_file_is_refused_before_anything_is_sent(video, tmp_path):
    kru.sim.clear_journal()
    with pytest.raises(ValueError):
        video.load_frames([tmp_path / "none.q10"])
    assert kru.sim.journal() == []


def test_received_frames_are_written_as_files(video, tmp_path):
    video.frequency = 1
    written = video.receive(2, tmp_path, timeout=10)
    assert [os.path.basename(p) for p in written] == ["mbk0000.ik15", "mbk0001.ik15"]
    assert all(os.path.getsize(p) == 512 * 512 * 2 for p in written)
