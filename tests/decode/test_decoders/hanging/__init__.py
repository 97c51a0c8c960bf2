'''A decoder that never returns once its line moves (for the tests of a cancel).'''
from .pd import Decoder
