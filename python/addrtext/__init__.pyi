import ipaddress
from typing import Any, Iterable, List, Literal, Optional, Protocol, Tuple, TypeVar, Union, overload

from ._addrtext import (
    AF_INET as AF_INET,
    AF_INET6 as AF_INET6,
    Zones as _Zones,
    __version__ as __version__,
    address as address,
    format_address as format_address,
    parse_address as parse_address,
    prefix as prefix,
    reverse_name as reverse_name,
    reverse_zones as reverse_zones,
    zone_of as zone_of,
)

_Errors = Literal["raise", "none"]
_Placed = Optional[Tuple[str, str]]

class _Series(Protocol):
    """A pandas or Dask Series: the result is one of the same kind."""
    @property
    def name(self) -> Any: ...
    @property
    def index(self) -> Any: ...

_S = TypeVar("_S", bound=_Series)
_Network = Union[str, bytes, ipaddress.IPv4Network, ipaddress.IPv6Network, Any]

@overload
def reverse_names(values: _S, errors: _Errors = ..., *, lower: bool = ..., root_dot: bool = ...) -> _S: ...
@overload
def reverse_names(values: Iterable[object], errors: Literal["raise"] = ..., *, lower: bool = ...,
                  root_dot: bool = ...) -> List[str]: ...
@overload
def reverse_names(values: Iterable[object], errors: Literal["none"], *, lower: bool = ...,
                  root_dot: bool = ...) -> List[Optional[str]]: ...
@overload
def addresses(values: _S, errors: _Errors = ...) -> _S: ...
@overload
def addresses(values: Iterable[object], errors: Literal["raise"] = ...) -> List[str]: ...
@overload
def addresses(values: Iterable[object], errors: Literal["none"]) -> List[Optional[str]]: ...
@overload
def prefixes(values: _S, errors: _Errors = ...) -> _S: ...
@overload
def prefixes(values: Iterable[object], errors: Literal["raise"] = ...) -> List[str]: ...
@overload
def prefixes(values: Iterable[object], errors: Literal["none"]) -> List[Optional[str]]: ...
@overload
def zones_of(values: _S, zones: Iterable[_Network], errors: _Errors = ...) -> _S: ...
@overload
def zones_of(values: Iterable[object], zones: Iterable[_Network], errors: _Errors = ...) -> List[_Placed]: ...

class Zones(_Zones):
    @overload
    def places(self, values: _S, errors: _Errors = ...) -> _S: ...
    @overload
    def places(self, values: Iterable[object], errors: _Errors = ...) -> List[_Placed]: ...
