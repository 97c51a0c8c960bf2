# The compiled core (python/binding): its functions return the driver's status first and
# are wrapped by the package's modules, which carry the types scripts see.
from typing import Any

RAM_PERIODS: int
MAX_PACKETS: int
ERROR_BUS: int
ERROR_SELF_TEST: int
ERROR_RSRC_NFOUND: int
MODEL_CODE: int
sim: Any

def __getattr__(name: str) -> Any: ...
