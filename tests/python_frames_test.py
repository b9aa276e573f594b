"""The batch functions over numpy arrays and pandas Series: a Series keeps
its index and name, missing values give None with errors="none", and each
element is the scalar call's. pytest, with pandas and numpy installed."""

import numpy
import pandas
import pytest

import addrtext

ADDRESSES = ["192.0.2.1", "2001:db8::1", "bad", None, b"10.0.0.1", "::ffff:192.0.2.1"]


def scalar(call, value):
    try:
        return call(value)
    except (ValueError, TypeError):
        return None


@pytest.mark.parametrize("dtype", [object, "string"])
def test_series_keeps_its_index(dtype):
    values = [v.decode() if isinstance(v, bytes) else v for v in ADDRESSES]
    series = pandas.Series(values, index=[10, 3, 7, 1, 99, 42], name="client", dtype=dtype)
    names = addrtext.reverse_names(series, errors="none")
    assert isinstance(names, pandas.Series)
    assert list(names.index) == [10, 3, 7, 1, 99, 42] and names.name == "client"
    assert names.tolist() == [scalar(addrtext.reverse_name, v) for v in values]
    assert names.isna().tolist() == [False, False, True, True, False, False]
    back = addrtext.addresses(names.dropna())
    assert list(back.index) == [10, 3, 99, 42]
    assert back.tolist() == ["192.0.2.1", "2001:db8::1", "10.0.0.1", "::ffff:192.0.2.1"]


def test_series_errors():
    series = pandas.Series(["192.0.2.1", "bad"], index=["a", "b"])
    with pytest.raises(ValueError, match="^element 1: bad: not an address$"):
        addrtext.reverse_names(series)


def test_frame_columns():
    frame = pandas.DataFrame({"address": ["192.0.2.1", "192.0.2.70", "10.9.9.9"]})
    frame["ptr"] = addrtext.reverse_names(frame["address"])
    frame["zone"] = addrtext.zones_of(frame["address"], ["192.0.2.0/24", "192.0.2.64/26"], errors="none")
    assert frame["ptr"].tolist() == ["1.2.0.192.IN-ADDR.ARPA", "70.2.0.192.IN-ADDR.ARPA", "9.9.9.10.IN-ADDR.ARPA"]
    assert frame["zone"].tolist() == [("2.0.192.IN-ADDR.ARPA", "1"), ("64/26.2.0.192.IN-ADDR.ARPA", "70"), None]


def test_numpy_arrays():
    for array in (numpy.array(["192.0.2.1", "::1"]), numpy.array(["192.0.2.1", "::1"], dtype=object),
                  numpy.array([b"192.0.2.1", b"::1"])):
        assert addrtext.reverse_names(array) == [addrtext.reverse_name("192.0.2.1"), addrtext.reverse_name("::1")]
    assert addrtext.reverse_names(numpy.array(["1.2.3.4", None], dtype=object), errors="none")[1] is None


def test_every_missing_value_and_type_gives_none_as_with_coerce():
    # What pandas counts as missing, of any type, and other values that do
    # not convert: None each, where errors="coerce" would give NaN or NaT.
    values = ["192.0.2.1", pandas.NaT, pandas.NA, numpy.float32("nan"), numpy.float64("nan"), numpy.datetime64("NaT"),
              None, float("nan"), 7, numpy.int64(7), pandas.Timestamp("2020-01-01"), "bad", b"::1"]
    series = pandas.Series(values, dtype=object)
    names = addrtext.reverse_names(series, errors="none")
    assert names.tolist() == [addrtext.reverse_name("192.0.2.1")] + [None] * 11 + [addrtext.reverse_name("::1")]
    assert names.isna().tolist() == [False] + [True] * 11 + [False]
    assert all(pandas.isna(v) for v in values[1:8])
    with pytest.raises(TypeError, match="^element 1: "):
        addrtext.reverse_names(series)
    zones = addrtext.Zones(["192.0.2.0/24"])
    placed = zones.places(series, errors="none")
    assert list(placed.index) == list(series.index) and placed.tolist()[0] == ("2.0.192.IN-ADDR.ARPA", "1")
