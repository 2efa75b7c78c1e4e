"""Trainings on several Python threads, the progress callback, and the GIL released while a
map trains."""

import threading

import pytest

import vector_tools
from conftest import example, random_table

DIGITS = vector_tools.read_vectors(example("digits"))
IRIS = vector_tools.read_vectors(example("iris"))


def results(trained):
    """Everything a training gives, as plain values to compare."""
    return (trained.log, trained.codebook.tobytes(), trained.positions.tobytes(),
            trained.spanning_tree.tobytes(), trained.differences.tobytes(), trained.picture("png"))


TRAININGS = [
    lambda: vector_tools.train_map(DIGITS.values, DIGITS.labels, epochs=6, seed=3),
    lambda: vector_tools.train_map(IRIS.values, IRIS.labels, epochs=40, size=7, seed=8),
    lambda: vector_tools.train_map(*random_table(5, 300, 9), epochs=25, seed=5),
]


def test_trainings_on_threads_at_once_give_what_they_give_one_after_the_other():
    alone = [results(train()) for train in TRAININGS]
    assert len(set(alone)) == len(alone)
    together = [None] * len(TRAININGS)

    def train(k):
        together[k] = results(TRAININGS[k]())

    threads = [threading.Thread(target=train, args=(k,)) for k in range(len(TRAININGS))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert together == alone


def test_progress_once_per_epoch_with_the_logs_values():
    steps = []
    trained = vector_tools.train_map(IRIS.values, IRIS.labels, epochs=12, size=5, seed=2,
                                     progress=lambda *step: steps.append(step))
    assert [epoch for epoch, _, _ in steps] == list(range(1, 13))
    for epoch, size, rate in steps:
        assert isinstance(size, int) and isinstance(rate, float)
        assert "epoch: %d\tmap: %dx%d\talfa: %f\n" % (epoch, size, size, rate) in trained.log
    assert steps[-1][1] == trained.size == 5
    assert steps[0][2] > steps[-1][2]


def test_an_exception_of_progress_stops_the_training_and_comes_out():
    seen = []

    def progress(epoch, size, rate):
        seen.append(epoch)
        if epoch == 3:
            raise LookupError("enough at epoch 3")

    with pytest.raises(LookupError, match="enough at epoch 3"):
        vector_tools.train_map(DIGITS.values, DIGITS.labels, epochs=100, seed=1, progress=progress)
    assert seen == [1, 2, 3]
    # The thread trains again as if nothing had happened.
    assert results(TRAININGS[1]()) == results(TRAININGS[1]())


def test_other_threads_run_while_a_map_trains():
    counter = [0]
    at_epoch = []
    training = threading.Thread(target=lambda: vector_tools.train_map(
        DIGITS.values, DIGITS.labels, epochs=20, seed=1,
        progress=lambda epoch, size, rate: at_epoch.append(counter[0])))
    training.start()
    while training.is_alive():
        counter[0] += 1
    training.join()
    assert len(at_epoch) == 20
    # This thread counted on while the epochs ran: the training let go of the GIL meanwhile (a
    # training that held it would have let this thread run only before and after).
    assert at_epoch[-1] > at_epoch[0]


def test_the_same_map_and_linkage_on_any_number_of_threads():
    maps = {threads: results(vector_tools.train_map(DIGITS.values, DIGITS.labels, epochs=3,
                                                    size=40, seed=2, threads=threads))
            for threads in (None, 1, 2, 5)}
    assert len(set(maps.values())) == 1
    values = DIGITS.values[:1200]
    linkages = {threads: vector_tools.single_linkage(values, threads=threads).tobytes()
                for threads in (None, 1, 3)}
    assert len(set(linkages.values())) == 1


@pytest.mark.parametrize("threads", [0, -1, 1025, 10**20])
def test_threads_outside_1_to_1024_is_a_value_error(threads):
    with pytest.raises(ValueError, match="threads"):
        vector_tools.train_map(IRIS.values, IRIS.labels, epochs=1, threads=threads)
    with pytest.raises(ValueError, match="threads"):
        vector_tools.single_linkage(IRIS.values, threads=threads)


def test_the_argument_takes_the_place_of_the_environment_variable(monkeypatch):
    monkeypatch.setenv("VECTOR_TOOLS_THREADS", "many")
    with pytest.raises(ValueError, match="VECTOR_TOOLS_THREADS"):
        vector_tools.single_linkage(DIGITS.values[:1200])
    one = vector_tools.single_linkage(DIGITS.values[:1200], threads=1)
    monkeypatch.delenv("VECTOR_TOOLS_THREADS")
    assert one.tobytes() == vector_tools.single_linkage(DIGITS.values[:1200]).tobytes()
